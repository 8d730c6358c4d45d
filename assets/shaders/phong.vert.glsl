#version 460
#extension GL_GOOGLE_include_directive : require

// Lit, textured objects: the car, its wheels and cockpit, the track, the ground, boards and barriers.

#include "scene.inc.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;

layout(location = 0) out vec3 outWorldPosition;
layout(location = 1) out vec3 outNormal;
layout(location = 2) out vec2 outTexCoord;

void main() {
    vec4 world = object.model * vec4(inPosition, 1.0);
    outWorldPosition = world.xyz;
    // The race's objects are scaled evenly, so the model's own rotation turns the normals.
    outNormal = mat3(object.model) * inNormal;
    outTexCoord = inTexCoord;
    gl_Position = camera.projection * camera.view * world;
}
