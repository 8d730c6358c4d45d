#version 460

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;

// Per frame slot: where this slot's triangle goes (xy) and how deep it lies (z).
layout(set = 0, binding = 0) uniform Placement {
  vec4 offset;
} placement;

layout(location = 0) out vec2 outTexCoord;

void main() {
  outTexCoord = inTexCoord + inNormal.xy * 0.0;
  gl_Position = vec4(inPosition + placement.offset.xyz, 1.0);
}
