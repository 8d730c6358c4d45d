#version 460
#extension GL_GOOGLE_include_directive : require

#include "scene.inc.glsl"
#include "terrain.inc.glsl"
#include "texture_slots.inc.glsl"

layout(set = 2, binding = 0) uniform sampler2D heightmapTexture;
layout(set = 3, binding = 0) uniform sampler2D textures[kTextureSlotCount];

#include "lighting.inc.glsl"

layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec2 inGridUv;
layout(location = 2) in vec3 inNormal;

layout(location = 0) out vec4 outColor;

void main() {
    vec3 normal = normalize(inNormal);
    vec3 albedo = srgbToLinear(texture(heightmapTexture, inGridUv).rgb);
    // The mountains cast no cascaded shadow and receive only their own, baked once.
    float shadow = terrainShadow(inWorldPosition, normal);
    vec3 color = shadeWithShadow(albedo, inWorldPosition, normal, object.material, shadow);
    outColor = vec4(linearToSrgb(applyHaze(color, inWorldPosition)), 1.0);
}
