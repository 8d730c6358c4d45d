#version 460

// One triangle over the whole window, made without buffers; the texture coordinate runs from 0 to
// 1 across the window.

layout(location = 0) out vec2 outUv;

void main() {
    vec2 corner = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
    outUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
