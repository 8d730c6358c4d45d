#version 460

// The 3-D picture, drawn into the top left corner of a larger image, scaled up over the window and
// sharpened: bilinear filtering spreads each drawn pixel over several of the window's, and taking
// away a share of the four neighbours brings the edges back (an unsharp mask).

layout(set = 0, binding = 0) uniform sampler2D picture;

layout(push_constant) uniform UpscalePush {
    // The drawn corner's share of the image, in texture coordinates.
    vec2 region;
    // One texel of the image in texture coordinates.
    vec2 texel;
    float sharpness;
} upscale;

layout(location = 0) in vec2 inUv;

layout(location = 0) out vec4 outColor;

// Never reads beyond the drawn corner, where an earlier, larger picture may remain.
vec3 tap(vec2 uv) {
    return texture(picture, clamp(uv, upscale.texel * 0.5, upscale.region - upscale.texel * 0.5)).rgb;
}

void main() {
    vec2 uv = inUv * upscale.region;
    vec3 centre = tap(uv);
    vec3 around = tap(uv + vec2(upscale.texel.x, 0.0)) + tap(uv - vec2(upscale.texel.x, 0.0)) +
                  tap(uv + vec2(0.0, upscale.texel.y)) + tap(uv - vec2(0.0, upscale.texel.y));
    vec3 sharpened = centre + upscale.sharpness * (4.0 * centre - around);
    outColor = vec4(clamp(sharpened, 0.0, 1.0), 1.0);
}
