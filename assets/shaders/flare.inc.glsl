// The push block of one lens-flare sprite.

layout(push_constant) uniform FlarePush {
    vec4 color;
    vec2 position;
    vec2 size;
    int textureSlot;
} flare;
