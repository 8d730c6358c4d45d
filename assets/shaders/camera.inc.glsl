// The camera block at binding 0 of the scene set, which every pipeline binds as set 0.

layout(set = 0, binding = 0) uniform CameraUniform {
    mat4 view;
    mat4 projection;
    mat4 inverseView;
    mat4 inverseProjection;
    vec4 position;
    float nearPlane;
    float farPlane;
} camera;
