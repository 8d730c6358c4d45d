// The mountains' height map at set 1 and how the terrain stages read it. The height scale comes
// from the level data through the generated terrain_height.inc.glsl.

#include "terrain_height.inc.glsl"

layout(set = 1, binding = 0) uniform sampler2D heightmap;

// Grid coordinates (0..1 from the first to the last vertex) land on texel centres, so every grid
// vertex reads exactly one sample and the edges never blend with the opposite side.
vec2 heightmapCoord(vec2 gridUv) {
    vec2 size = vec2(textureSize(heightmap, 0));
    return (gridUv * (size - 1.0) + 0.5) / size;
}

// Height above the grid's plane, in grid units before the object's scale.
float terrainHeight(vec2 gridUv) {
    return textureLod(heightmap, heightmapCoord(gridUv), 0.0).r * kMountainHeightScale;
}

// The surface normal in world space from the height map's slope around gridUv.
vec3 terrainNormal(vec2 gridUv, mat4 model) {
    vec2 step = 1.0 / (vec2(textureSize(heightmap, 0)) - 1.0);
    float dx = terrainHeight(gridUv + vec2(step.x, 0.0)) - terrainHeight(gridUv - vec2(step.x, 0.0));
    float dz = terrainHeight(gridUv + vec2(0.0, step.y)) - terrainHeight(gridUv - vec2(0.0, step.y));
    // One grid unit between samples, so the slope over two of them.
    vec3 objectNormal = vec3(-dx * 0.5, 1.0, -dz * 0.5);
    // Normals take the inverse transpose of a rotation times a scale: the rotation over the scale.
    vec3 scaleSquared = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                             dot(model[2].xyz, model[2].xyz));
    return normalize(mat3(model) * (objectNormal / scaleSquared));
}
