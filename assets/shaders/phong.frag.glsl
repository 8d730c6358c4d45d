#version 460
#extension GL_GOOGLE_include_directive : require

#include "scene.inc.glsl"
#include "texture_slots.inc.glsl"

layout(set = 1, binding = 0) uniform sampler2D textures[kTextureSlotCount];
layout(set = 2, binding = 0) uniform samplerCube sky;

#include "lighting.inc.glsl"

layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;

layout(location = 0) out vec4 outColor;

void main() {
    vec3 normal = normalize(inNormal);
    vec3 albedo = srgbToLinear(texture(textures[object.textureSlot], inTexCoord).rgb);
    vec3 color = shade(albedo, inWorldPosition, normal, object.material);

    // The sky mirrored in the surface, strongest at grazing angles. The base colour's brightness
    // says how glossy the surface is: the painted car (white) mirrors it, grey objects barely.
    float gloss = object.baseColor.r * object.baseColor.r * object.material.z;
    if (gloss > 0.005) {
        vec3 toEye = normalize(camera.position.xyz - inWorldPosition);
        float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(normal, toEye), 0.0), 5.0);
        vec3 mirrored = srgbToLinear(texture(sky, reflect(-toEye, normal)).rgb);
        color += mirrored * fresnel * gloss;
    }

    outColor = vec4(linearToSrgb(applyHaze(color, inWorldPosition)), 1.0);
}
