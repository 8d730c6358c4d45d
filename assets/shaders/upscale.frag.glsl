#version 460

// The 3-D picture, drawn into the top left corner of a larger image, scaled up over the window and
// sharpened in one filtered read: between two drawn pixels the blend is steepened around the
// middle, so edges stay crisp where plain bilinear filtering would smear each drawn pixel over
// several of the window's. One read instead of a neighbourhood keeps the pass cheap on a
// rasteriser that runs on the CPU.

layout(set = 0, binding = 0) uniform sampler2D picture;

layout(push_constant) uniform UpscalePush {
    // The drawn corner's share of the image, in texture coordinates.
    vec2 region;
    // One texel of the image in texture coordinates.
    vec2 texel;
    // 0 for plain bilinear filtering; the blend's slope grows by 4 x this.
    float sharpness;
} upscale;

layout(location = 0) in vec2 inUv;

layout(location = 0) out vec4 outColor;

void main() {
    // In texels, with the drawn pixels' centres at whole numbers.
    vec2 position = inUv * upscale.region / upscale.texel - 0.5;
    vec2 base = floor(position);
    vec2 blend = clamp((position - base - 0.5) * (1.0 + 4.0 * upscale.sharpness) + 0.5, 0.0, 1.0);
    vec2 uv = (base + 0.5 + blend) * upscale.texel;
    // Never reads beyond the drawn corner, where an earlier, larger picture may remain.
    uv = clamp(uv, upscale.texel * 0.5, upscale.region - upscale.texel * 0.5);
    outColor = vec4(texture(picture, uv).rgb, 1.0);
}
