#version 460
#extension GL_GOOGLE_include_directive : require

// Per patch: how finely to split it, from how large its edges appear on screen, and nothing at all
// for patches outside the view. The finest split puts a vertex on every height-map sample; the
// shadow bake always uses it.

#include "scene.inc.glsl"
#include "terrain.inc.glsl"

layout(vertices = 4) out;

layout(location = 0) in vec2 inGridUv[];
layout(location = 0) out vec2 outGridUv[];

// The length, in pixels of a view 1000 pixels high, that one tessellated edge aims for, unless the
// object block's reserved field asks for coarser edges (the lighter graphics settings). The camera
// block carries no viewport size, so the detail follows the view's angle, not its resolution.
const float kTargetEdgePixels = 24.0;
const float kReferenceHeight = 1000.0;

// Depends on the edge's two ends alone, in either order, so the two patches sharing an edge always
// agree and the surface never cracks.
float edgeLevel(vec4 a, vec4 b, float aspect, float maxLevel, float targetEdgePixels) {
    if (a.w <= 0.0 || b.w <= 0.0) {
        return maxLevel;
    }
    vec2 pixels = (a.xy / a.w - b.xy / b.w) * 0.5 * vec2(kReferenceHeight * aspect, kReferenceHeight);
    return clamp(length(pixels) / targetEdgePixels, 1.0, maxLevel);
}

// True when the patch's box (its four corners from the valley floor up to the highest possible
// peak) lies wholly beyond one plane of the view volume.
bool outsideView(mat4 toClip, vec3 corners[4]) {
    int left = 0, right = 0, below = 0, above = 0, behind = 0, beyond = 0;
    for (int i = 0; i < 8; ++i) {
        vec3 p = corners[i & 3];
        p.y = (i < 4) ? 0.0 : kMountainHeightScale;
        vec4 c = toClip * vec4(p, 1.0);
        left += int(c.x < -c.w);
        right += int(c.x > c.w);
        below += int(c.y < -c.w);
        above += int(c.y > c.w);
        behind += int(c.z < 0.0);
        beyond += int(c.z > c.w);
    }
    return left == 8 || right == 8 || below == 8 || above == 8 || behind == 8 || beyond == 8;
}

void main() {
    outGridUv[gl_InvocationID] = inGridUv[gl_InvocationID];
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    if (gl_InvocationID != 0) {
        return;
    }
    // The patch spans this many height-map samples.
    float maxLevel = max(1.0, round((inGridUv[3].x - inGridUv[0].x) * (float(textureSize(heightmap, 0).x) - 1.0)));
    if (object.bakePass == 1) {
        gl_TessLevelOuter = float[](maxLevel, maxLevel, maxLevel, maxLevel);
        gl_TessLevelInner = float[](maxLevel, maxLevel);
        return;
    }

    mat4 toClip = camera.projection * camera.view * object.model;
    vec3 corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = gl_in[i].gl_Position.xyz;
    }
    if (outsideView(toClip, corners)) {
        gl_TessLevelOuter = float[](0.0, 0.0, 0.0, 0.0);
        gl_TessLevelInner = float[](0.0, 0.0);
        return;
    }
    vec4 clip[4];
    for (int i = 0; i < 4; ++i) {
        clip[i] = toClip * vec4(corners[i].x, terrainHeight(inGridUv[i]), corners[i].z, 1.0);
    }
    // The projection's scales are 1 / (aspect x tan) and 1 / tan of half the field of view.
    float aspect = abs(camera.projection[1][1] / camera.projection[0][0]);
    float edgePixels = object.reserved > 0 ? float(object.reserved) : kTargetEdgePixels;
    // Corners: 0 (u 0, v 0), 1 (u 0, v 1), 2 (u 1, v 1), 3 (u 1, v 0).
    float u0 = edgeLevel(clip[0], clip[1], aspect, maxLevel, edgePixels);
    float v0 = edgeLevel(clip[0], clip[3], aspect, maxLevel, edgePixels);
    float u1 = edgeLevel(clip[3], clip[2], aspect, maxLevel, edgePixels);
    float v1 = edgeLevel(clip[1], clip[2], aspect, maxLevel, edgePixels);
    gl_TessLevelOuter = float[](u0, v0, u1, v1);
    gl_TessLevelInner = float[](max(v0, v1), max(u0, u1));
}
