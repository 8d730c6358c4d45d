// The scene set every race pipeline binds at set 0, and the object block of every object draw.

#include "camera.inc.glsl"
#include "shadow_cascades.inc.glsl"

layout(set = 0, binding = 1) uniform DirectionalLight {
    vec4 color;
    // The direction the light travels, towards the ground.
    vec4 direction;
    mat4 cascadeViewProjections[kCascadeCount];
    // Far view distance of each cascade.
    vec4 cascadeSplits;
    // The fixed light view-projection of the baked terrain shadow.
    mat4 wholeWorldViewProjection;
} sun;

layout(push_constant) uniform ObjectPush {
    mat4 model;
    vec4 baseColor;
    // Ambient strength, diffuse strength, specular strength, specular exponent.
    vec4 material;
    int reserved;
    // Texture array slot; the cascade index in the shadow pass.
    int textureSlot;
    // 1 while baking the terrain shadow: model is then the light's whole clip transform.
    int bakePass;
} object;
