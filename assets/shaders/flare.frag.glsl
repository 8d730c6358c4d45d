#version 460
#extension GL_GOOGLE_include_directive : require

#include "flare.inc.glsl"
#include "texture_slots.inc.glsl"

layout(set = 0, binding = 0) uniform sampler2D textures[kTextureSlotCount];

layout(location = 0) in vec2 inOffset;

layout(location = 0) out vec4 outColor;

void main() {
    // The quad is square on screen (its size is corrected for the picture's shape).
    vec4 sprite = textureLod(textures[flare.textureSlot], inOffset * 0.5 + 0.5, 0.0);
    outColor = vec4(sprite.rgb * flare.color.rgb, sprite.a * flare.color.a);
}
