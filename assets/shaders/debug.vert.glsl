#version 450

// The debug renderer: every object drawn plainly, coloured by object, normal or texture coordinate.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;

layout(set = 0, binding = 0) uniform CameraUniform {
    mat4 view;
    mat4 projection;
    mat4 inverseView;
    mat4 inverseProjection;
    vec4 cameraPosition;
    float nearPlane;
    float farPlane;
} camera;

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
