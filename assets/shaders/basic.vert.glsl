#version 460
#extension GL_GOOGLE_include_directive : require

// Plain textured objects, and the sun's occlusion query (which writes no colour).

#include "scene.inc.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;

layout(location = 0) out vec2 outTexCoord;

void main() {
    outTexCoord = inTexCoord;
    gl_Position = camera.projection * camera.view * object.model * vec4(inPosition, 1.0);
}
