#version 460

layout(set = 1, binding = 0) uniform samplerCube sky;

layout(location = 0) in vec3 inDirection;

layout(location = 0) out vec4 outColor;

void main() {
    // The faces are stored as the picture should appear, so they pass through unchanged.
    outColor = vec4(texture(sky, inDirection).rgb, 1.0);
}
