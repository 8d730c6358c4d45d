#version 460
#extension GL_GOOGLE_include_directive : require

#include "scene.inc.glsl"
#include "texture_slots.inc.glsl"

layout(set = 1, binding = 0) uniform sampler2D textures[kTextureSlotCount];

layout(location = 0) in vec2 inTexCoord;

layout(location = 0) out vec4 outColor;

void main() {
    outColor = object.baseColor * texture(textures[object.textureSlot], inTexCoord);
}
