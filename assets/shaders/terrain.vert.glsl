#version 460

// The mountains: the flat grid passes through; the tessellation stages displace it.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;

layout(location = 0) out vec2 outGridUv;

void main() {
    outGridUv = inTexCoord;
    gl_Position = vec4(inPosition, 1.0);
}
