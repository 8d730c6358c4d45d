#version 450

layout(location = 0) in vec3 inNormal;
layout(location = 1) in vec2 inTexCoord;

layout(push_constant) uniform DebugPush {
    mat4 model;
    vec4 color;
    int mode;
    int objectIndex;
} push;

layout(location = 0) out vec4 outColor;

void main() {
    if (push.mode == 0) {
        // Shade by facing so that the object's shape reads through its flat colour.
        float light = 0.45 + 0.55 * max(dot(normalize(inNormal), normalize(vec3(0.3, 0.8, 0.5))), 0.0);
        outColor = vec4(push.color.rgb * light, 1.0);
    } else if (push.mode == 1) {
        // Normals mapped from [-1, 1] to [0, 1]: up is green, +X red, +Z blue.
        outColor = vec4(normalize(inNormal) * 0.5 + 0.5, 1.0);
    } else {
        // Texture coordinates as red and green, wrapped so that tiled coordinates stay readable;
        // a fine checker shows their density.
        vec2 uv = fract(inTexCoord);
        float checker = mod(floor(inTexCoord.x * 8.0) + floor(inTexCoord.y * 8.0), 2.0);
        outColor = vec4(uv, 0.25 + 0.25 * checker, 1.0);
    }
}
