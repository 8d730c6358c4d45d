#version 450
#extension GL_GOOGLE_include_directive : require

// The debug renderer: every object drawn plainly, coloured by object, normal or texture coordinate.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;

#include "camera.inc.glsl"

layout(push_constant) uniform DebugPush {
    mat4 model;
    vec4 color;
    int mode;
    int objectIndex;
} push;

layout(location = 0) out vec3 outNormal;
layout(location = 1) out vec2 outTexCoord;

void main() {
    gl_Position = camera.projection * camera.view * push.model * vec4(inPosition, 1.0);
    // World-space normal, so that a face shows the same colour however its object is turned.
    outNormal = normalize(mat3(transpose(inverse(push.model))) * inNormal);
    outTexCoord = inTexCoord;
}
