#pragma once

#include "DefaultKeys.h"
#include "ILayer.h"
#include "Scene.h"
#include "rhi/Image.h"
#include "rhi/PassTimer.h"
#include "rhi/Pipeline.h"
#include "rhi/RenderTarget.h"
#include "rhi/VulkanContext.h"

#include <SDL3/SDL_scancode.h>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace orvo {

// The push block of the debug pipeline: 88 bytes for the vertex and fragment stages.
struct DebugPushConstants {
  glm::mat4 model;
  glm::vec4 color;
  int32_t mode;
  int32_t objectIndex;
};
static_assert(sizeof(DebugPushConstants) == 88);
static_assert(offsetof(DebugPushConstants, color) == 64);
static_assert(offsetof(DebugPushConstants, mode) == 80);
static_assert(offsetof(DebugPushConstants, objectIndex) == 84);

// A diagnostic renderer on top of the stack: while it is on (X), it alone draws, every object of
// the scene with one plain pipeline, coloured by object, normal or texture coordinate.
class DebugLayer : public ILayer {
public:
  enum Mode : int32_t { ObjectColor = 0, Normals = 1, TextureCoordinates = 2 };

  DebugLayer();

  void onEvent(const SDL_Event& event) override;
  void onUpdate(float) override {}
  void onRender(FrameContext& frame) override;
  void onImGui() override;

  bool isEnabled() const { return enabled; }
  void setToggleKeys(std::vector<SDL_Scancode> keys) { toggleKeys = std::move(keys); }
  int32_t getMode() const { return mode; }
  const std::array<glm::vec4, 16>& getPalette() const { return palette; }
  // The depth of the last picture drawn, left in depth-attachment layout: 1 where nothing was drawn.
  const rhi::Image& getDepthImage() const { return depth.getImage(); }

private:
  void recordPass(FrameContext& frame);
  void drawObjects(FrameContext& frame);

  std::shared_ptr<rhi::Pipeline> pipeline;
  std::mt19937 random;
  std::array<glm::vec4, 16> palette;
  bool enabled = false;
  int32_t mode = Normals;
  std::vector<SDL_Scancode> toggleKeys{std::begin(kDefaultDebugViewKeys), std::end(kDefaultDebugViewKeys)};
  Scene* scene;
  std::shared_ptr<rhi::VulkanContext> context;
  // Follows the window's size.
  rhi::RenderTarget depth;
  rhi::PassTimer* passTimer;
  rhi::PassTimer::Pass debugPass;
};

// The text the options window shows for a mode.
const char* debugModeName(int32_t mode);

} // namespace orvo
