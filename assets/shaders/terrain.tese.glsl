#version 460
#extension GL_GOOGLE_include_directive : require

// Places each tessellated point on the height map. Grid u runs along the object's x, v along z.

#include "scene.inc.glsl"
#include "terrain.inc.glsl"

layout(quads, equal_spacing, ccw) in;

layout(location = 0) in vec2 inGridUv[];

layout(location = 0) out vec3 outWorldPosition;
layout(location = 1) out vec2 outGridUv;
// Per vertex: the vertices are a few pixels apart, far fewer than the fragments between them.
layout(location = 2) out vec3 outNormal;

void main() {
    vec2 uv = gl_TessCoord.xy;
    vec4 p = mix(mix(gl_in[0].gl_Position, gl_in[3].gl_Position, uv.x),
                 mix(gl_in[1].gl_Position, gl_in[2].gl_Position, uv.x), uv.y);
    vec2 gridUv = mix(mix(inGridUv[0], inGridUv[3], uv.x), mix(inGridUv[1], inGridUv[2], uv.x), uv.y);
    p.y = terrainHeight(gridUv);
    outGridUv = gridUv;
    if (object.bakePass == 1) {
        outWorldPosition = vec3(0.0);
        outNormal = vec3(0.0, 1.0, 0.0);
        gl_Position = object.model * p;
        return;
    }
    vec4 world = object.model * p;
    outWorldPosition = world.xyz;
    outNormal = terrainNormal(gridUv, object.model);
    gl_Position = camera.projection * camera.view * world;
}
