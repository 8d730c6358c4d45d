#version 460
#extension GL_GOOGLE_include_directive : require

// One lens-flare sprite: a quad of six vertices around the sprite's centre, made without buffers;
// its size is the quad's whole width and height.

#include "flare.inc.glsl"

layout(location = 0) out vec2 outOffset;

const vec2 kCorners[6] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));

void main() {
    outOffset = kCorners[gl_VertexIndex];
    gl_Position = vec4(flare.position + outOffset * flare.size * 0.5, 0.0, 1.0);
}
