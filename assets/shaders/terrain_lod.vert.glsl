#version 460
#extension GL_GOOGLE_include_directive : require

// The mountains below the full setting: one prebuilt patch mesh, an instance per patch drawn,
// lifted onto the height map here as the tessellation stages lift the full setting's patches.

#include "scene.inc.glsl"
#include "terrain.inc.glsl"

// A point of the patch in cells (x, z from the patch's first cell); y is 1 for the skirt's copy of
// a border point, which hangs below it.
layout(location = 0) in vec3 inPatchPoint;
// The patch's first cell: column and row of the grid.
layout(location = 3) in vec2 inPatchOrigin;

layout(location = 0) out vec3 outWorldPosition;
layout(location = 1) out vec2 outGridUv;
layout(location = 2) out vec3 outNormal;

// Deep enough to close the gap between a patch's border at its finest and at its coarsest.
const float kSkirtDepth = 0.08 * kMountainHeightScale;

void main() {
    float points = float(textureSize(heightmap, 0).x);
    vec2 cell = inPatchOrigin + inPatchPoint.xz;
    // As the grid's own vertices: centred on the origin, one unit a cell, the texture coordinate
    // 0 .. 1 from the first point to the last.
    vec2 gridUv = cell / (points - 1.0);
    vec4 p = vec4(cell.x - points * 0.5, terrainHeight(gridUv) - inPatchPoint.y * kSkirtDepth, cell.y - points * 0.5, 1.0);
    vec4 world = object.model * p;
    outWorldPosition = world.xyz;
    outGridUv = gridUv;
    outNormal = terrainNormal(gridUv, object.model);
    gl_Position = camera.projection * camera.view * world;
}
