#version 460
#extension GL_GOOGLE_include_directive : require

// Depth only, from the sun, into the cascade whose index arrives as the texture slot.

#include "scene.inc.glsl"

layout(location = 0) in vec3 inPosition;

void main() {
    gl_Position = sun.cascadeViewProjections[object.textureSlot] * object.model * vec4(inPosition, 1.0);
}
