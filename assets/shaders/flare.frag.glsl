#version 460
#extension GL_GOOGLE_include_directive : require

#include "flare.inc.glsl"

layout(set = 0, binding = 0) uniform sampler2D textures[32];

layout(location = 0) in vec2 inOffset;

layout(location = 0) out vec4 outColor;

void main() {
    // The quad spans the same distance in device coordinates on both axes, which is wider than
    // tall on a wide window. The offset's screen derivatives give the quad's size in pixels, so
    // the sprite is drawn round inside it, sized by the shorter side.
    vec2 pixelsPerUnit = 1.0 / max(abs(vec2(dFdx(inOffset.x), dFdy(inOffset.y))), vec2(1e-6));
    vec2 q = inOffset * pixelsPerUnit / min(pixelsPerUnit.x, pixelsPerUnit.y);
    if (max(abs(q.x), abs(q.y)) > 1.0) {
        discard;
    }
    vec4 sprite = textureLod(textures[flare.textureSlot], q * 0.5 + 0.5, 0.0);
    outColor = vec4(sprite.rgb * flare.color.rgb, sprite.a * flare.color.a);
}
