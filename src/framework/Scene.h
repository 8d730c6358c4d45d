#pragma once

#include "CameraUniform.h"
#include "DirectionalLight.h"
#include "GameObject.h"
#include "ICamera.h"
#include "PointLight.h"
#include "rhi/Buffer.h"
#include "rhi/Descriptor.h"
#include "rhi/FrameContext.h"
#include "rhi/Image.h"
#include "rhi/VulkanContext.h"

#include <SDL3/SDL_events.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvo {

// The world every pipeline binds as set 0: a camera block per frame slot, the sun with its shadow
// cascades and a point light. Owns the active camera and the game objects and forwards events and
// time to them; the layers do the drawing.
class Scene {
public:
  explicit Scene(std::shared_ptr<rhi::VulkanContext> context);
  virtual ~Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  virtual void onEvent(const SDL_Event& event);
  // Updates the objects and the camera, then uploads the camera block of this frame slot and the
  // sun's matrices around the camera's view.
  virtual void onUpdate(float deltaSeconds, FrameContext& frame);

  // Binds the shadow map at binding 3 of every set.
  void setShadowMap(const rhi::Image& image, VkSampler sampler);

  ICamera* getCamera() const { return camera.get(); }
  // Makes `newCamera` the active camera and hands back the previous one (which may be empty).
  std::unique_ptr<ICamera> setCamera(std::unique_ptr<ICamera> newCamera);

  // Appends an object; the scene owns it from now on. Returns it for the caller's bookkeeping.
  template <class T> T* addObject(std::unique_ptr<T> object) {
    T* raw = object.get();
    objects.push_back(std::move(object));
    return raw;
  }
  const std::vector<std::unique_ptr<GameObject>>& getObjects() const { return objects; }

  const std::shared_ptr<rhi::Descriptor>& getDescriptor() const { return descriptor; }
  const std::shared_ptr<rhi::Buffer>& getCameraBuffer(uint32_t frameIndex) const {
    return cameraBuffers.at(frameIndex);
  }
  uint32_t getCameraBufferCount() const { return static_cast<uint32_t>(cameraBuffers.size()); }
  const std::shared_ptr<rhi::Buffer>& getDirectionalLightBuffer() const { return directionalLight; }
  const std::shared_ptr<rhi::Buffer>& getPointLightBuffer() const { return pointLight; }

  // The camera block as last uploaded.
  const CameraUniform& getCameraUniform() const { return cameraUniform; }
  // The sun's block as last uploaded.
  const DirectionalLight& getSun() const { return sun; }

  // How many shadow cascades are drawn, nearest first: all of them unless a lighter setting asks for
  // fewer (at least one). Beyond the last drawn cascade's far distance the sun casts no shadow.
  void setShadowCascades(uint32_t count);
  uint32_t getShadowCascades() const { return shadowCascades; }

  // How often each cascade is drawn anew (every frame unless a lighter setting asks otherwise). A
  // cascade not drawn in a frame keeps the matrix it was last drawn with, so the shaders read its
  // layer as it was drawn; far cascades change little from one frame to the next. Every cascade
  // is drawn in the frame after a change of camera, cascades or intervals, and in the frame the
  // shadow map is replaced.
  void setCascadeIntervals(const CascadeIntervals& intervals);
  // Whether the shadow pass draws cascade c this frame (the scene's update decided).
  bool isCascadeDrawn(uint32_t cascade) const { return cascadeDrawn.at(cascade); }
  // Whether every cascade in use is drawn this frame: the shadow map then keeps nothing.
  bool isEveryCascadeDrawn() const;

  // The sun's block for a camera with view matrix `view` and a viewport of the given aspect, with
  // the first `cascades` cascades in use: the splits of the others end where the last used one does.
  static DirectionalLight sunFor(const glm::mat4& view, float aspect, uint32_t cascades = kCascadeCount);

private:
  // One light buffer serves every frame slot: rewriting it is safe only once the GPU has finished
  // the frames that read it.
  void uploadSun(const rhi::GpuIdle& gpuIdle);

  // Declared so that destruction runs: camera buffers, descriptor, lights, objects, camera, context.
  std::shared_ptr<rhi::VulkanContext> context;
  std::unique_ptr<ICamera> camera;
  std::vector<std::unique_ptr<GameObject>> objects;
  std::shared_ptr<rhi::Buffer> pointLight;
  std::shared_ptr<rhi::Buffer> directionalLight;
  CameraUniform cameraUniform;
  DirectionalLight sun;
  uint32_t shadowCascades = kCascadeCount;
  CascadeIntervals cascadeIntervals = kEveryFrame;
  std::array<bool, kCascadeCount> cascadeDrawn{true, true, true, true};
  bool drawEveryCascadeNext = true;
  uint64_t frameNumber = 0;
  std::shared_ptr<rhi::Descriptor> descriptor;
  std::vector<std::shared_ptr<rhi::Buffer>> cameraBuffers;
};

} // namespace orvo
