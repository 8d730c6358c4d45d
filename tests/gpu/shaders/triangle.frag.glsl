#version 460

layout(push_constant) uniform Tint {
  vec4 color;
} tint;

layout(location = 0) in vec2 inTexCoord;
layout(location = 0) out vec4 outColor;

void main() {
  outColor = tint.color + vec4(inTexCoord * 0.0, 0.0, 0.0);
}
