#version 460

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;

void main() {
  gl_Position = vec4(inPosition + vec3(inTexCoord, 0.0) * 0.0 + inNormal * 0.0, 1.0);
}
