// Sunlight, shadows and air for the fragment stages of the race. Include after scene.inc.glsl and
// after declaring the texture array as `textures` (with texture_slots.inc.glsl).

layout(set = 0, binding = 3) uniform sampler2DArrayShadow shadowMap;

// The sun is brighter than the light block's colour alone suggests: midday against a clear sky.
const float kSunIntensity = 1.9;
// Ambient light from the sky above and from the sunlit valley floor below.
const vec3 kSkyAmbient = vec3(0.40, 0.52, 0.75);
const vec3 kGroundAmbient = vec3(0.30, 0.28, 0.22);
// The sky's horizon colour, which far scenery fades into (linear).
const vec3 kHorizon = vec3(0.45, 0.60, 0.78);
const vec3 kSunHaze = vec3(1.0, 0.82, 0.62);
// Haze per metre; the last stretch before the far plane fades completely into the horizon.
const float kHazeDensity = 0.00055;

// The sRGB curves as close polynomial and root fits (within 1 % of the exact ones): the exact
// curves' powers cost more than the rest of the lighting on a software rasteriser.
vec3 srgbToLinear(vec3 c) {
    return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
}

vec3 linearToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return clamp(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, 0.0, 1.0);
}

vec3 towardsSun() {
    return -normalize(sun.direction.xyz);
}

vec3 sunColor() {
    return sun.color.rgb * kSunIntensity;
}

vec3 ambientLight(vec3 normal) {
    return mix(kGroundAmbient, kSkyAmbient, normal.y * 0.5 + 0.5);
}

// Soft cascaded shadow: 1 lit, 0 in shadow. The sample point is pushed out along the normal by
// about a texel of the cascade, which keeps acne off surfaces that face away from the sun at a
// grazing angle without lifting the contact shadows off the ground.
float cascadeShadow(vec3 worldPosition, vec3 normal) {
    float viewDepth = -(camera.view * vec4(worldPosition, 1.0)).z;
    int cascade = 0;
    while (cascade < kCascadeCount - 1 && viewDepth > sun.cascadeSplits[cascade]) {
        cascade++;
    }
    if (viewDepth > sun.cascadeSplits[kCascadeCount - 1]) {
        return 1.0;
    }
    mat4 light = sun.cascadeViewProjections[cascade];
    float size = float(textureSize(shadowMap, 0).x);
    // The box's half width r: the matrix's first row is the light's unit x axis scaled by 1 / r.
    float texelWorld = 2.0 / (length(vec3(light[0][0], light[1][0], light[2][0])) * size);
    vec3 lifted = worldPosition + normal * texelWorld * 1.5;
    vec4 clip = light * vec4(lifted, 1.0);
    vec3 ndc = clip.xyz / clip.w;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || ndc.z > 1.0) {
        return 1.0;
    }
    // Near the eye, five bilinear compare taps (the centre twice and the four diagonals one texel
    // out) soften the edges; further away one tap is as good and far cheaper. So is one tap of a
    // cascade at half the resolution: its texels are twice as wide, and its bilinear tap alone
    // spreads an edge over about as much ground as the five taps of a full one.
    float lit = texture(shadowMap, vec4(uv, cascade, ndc.z));
    if (cascade > 0 || size < float(kCascadeResolution)) {
        return lit;
    }
    float texel = 1.0 / size;
    lit *= 2.0;
    lit += texture(shadowMap, vec4(uv + vec2(-texel, -texel), cascade, ndc.z));
    lit += texture(shadowMap, vec4(uv + vec2(texel, -texel), cascade, ndc.z));
    lit += texture(shadowMap, vec4(uv + vec2(-texel, texel), cascade, ndc.z));
    lit += texture(shadowMap, vec4(uv + vec2(texel, texel), cascade, ndc.z));
    return lit / 6.0;
}

// The mountains' baked shadow, filtered by hand over the four nearest texels of the depth map.
float terrainShadow(vec3 worldPosition, vec3 normal) {
    // A texel of the bake covers about 1.5 m; the bias keeps the mountains from shadowing themselves.
    vec4 clip = sun.wholeWorldViewProjection * vec4(worldPosition + normal * 2.0, 1.0);
    vec3 ndc = clip.xyz / clip.w;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
        return 1.0;
    }
    float reference = ndc.z - 1.5 / 6000.0;
    // The four texels around the point in one fetch, compared and blended by hand: the map is plain
    // depth, so the sampler cannot compare.
    vec2 size = vec2(textureSize(textures[kTerrainShadowSlot], 0));
    vec2 f = fract(uv * size - 0.5);
    vec4 depths = textureGather(textures[kTerrainShadowSlot], uv, 0);
    vec4 lit = step(vec4(reference), depths);
    // Gather order: (0, 1), (1, 1), (1, 0), (0, 0) of the 2 x 2 footprint.
    return mix(mix(lit.w, lit.z, f.x), mix(lit.x, lit.y, f.x), f.y);
}

float sunShadow(vec3 worldPosition, vec3 normal) {
    return min(cascadeShadow(worldPosition, normal), terrainShadow(worldPosition, normal));
}

// Aerial perspective: distant things take the colour of the air between them and the eye, warmer
// towards the sun.
vec3 applyHaze(vec3 color, vec3 worldPosition) {
    vec3 toPoint = worldPosition - camera.position.xyz;
    float distance = length(toPoint);
    float haze = 1.0 - exp(-distance * kHazeDensity);
    haze = max(haze, smoothstep(camera.farPlane * 0.8, camera.farPlane, distance));
    float sunward = pow(max(dot(toPoint / max(distance, 1e-4), towardsSun()), 0.0), 6.0);
    vec3 air = mix(kHorizon, kSunHaze, sunward * 0.6);
    return mix(color, air, clamp(haze, 0.0, 1.0));
}

// Blinn-Phong under the sun with the object's four material factors, in linear light; `shadow`
// is 1 where the sun reaches the point.
vec3 shadeWithShadow(vec3 albedo, vec3 worldPosition, vec3 normal, vec4 material, float shadow) {
    vec3 l = towardsSun();
    vec3 v = normalize(camera.position.xyz - worldPosition);
    vec3 h = normalize(l + v);
    float nDotL = max(dot(normal, l), 0.0);
    vec3 ambient = material.x * ambientLight(normal) * albedo;
    vec3 diffuse = material.y * nDotL * shadow * sunColor() * albedo;
    // Scaled by the exponent's normalisation so that tight highlights stay as bright as wide ones.
    float specular = material.z * pow(max(dot(normal, h), 0.0), max(material.w, 1.0)) * (material.w + 8.0) / 25.0;
    return ambient + diffuse + specular * nDotL * shadow * sunColor();
}

vec3 shade(vec3 albedo, vec3 worldPosition, vec3 normal, vec4 material) {
    float shadow = dot(normal, towardsSun()) > 0.0 ? sunShadow(worldPosition, normal) : 0.0;
    return shadeWithShadow(albedo, worldPosition, normal, material, shadow);
}
