#version 460

// Reads every binding of the scene set and writes what it found into a 2 x 1 float target.
layout(set = 0, binding = 0) uniform CameraUniform {
  mat4 view;
  mat4 projection;
  mat4 inverseView;
  mat4 inverseProjection;
  vec4 position;
  float nearPlane;
  float farPlane;
} camera;

layout(set = 0, binding = 1) uniform DirectionalLight {
  vec4 color;
  vec4 direction;
  mat4 cascades[4];
  vec4 splits;
  mat4 wholeWorld;
} sun;

layout(set = 0, binding = 2) uniform PointLight {
  vec4 color;
  vec4 position;
  vec4 attenuation;
} lamp;

layout(set = 0, binding = 3) uniform sampler2D shadowMap;

layout(location = 0) out vec4 outValue;

void main() {
  if (gl_FragCoord.x < 1.0)
    outValue = vec4(camera.nearPlane, camera.farPlane, texture(shadowMap, vec2(0.5)).r, sun.splits.w);
  else
    outValue = vec4(lamp.attenuation.xyz, sun.wholeWorld[3][3] + sun.cascades[3][3][3] + sun.color.r);
}
