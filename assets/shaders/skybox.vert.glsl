#version 460
#extension GL_GOOGLE_include_directive : require

// The sky cube, centred on the eye and drawn at the far depth behind everything else.

#include "scene.inc.glsl"

layout(location = 0) in vec3 inPosition;

layout(location = 0) out vec3 outDirection;

void main() {
    outDirection = inPosition;
    vec4 clip = camera.projection * vec4(mat3(camera.view) * inPosition, 1.0);
    // z = w puts every sky fragment at depth 1, which LESS_OR_EQUAL lets through only where
    // nothing else was drawn.
    gl_Position = clip.xyww;
}
