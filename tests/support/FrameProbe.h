#pragma once

#include "framework/Application.h"
#include "framework/ILayer.h"
#include "framework/rhi/Buffer.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvo::test {

// One frame's picture, read back from the swapchain image (BGRA, 8 bits a channel).
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bgra;

  // Mean RGB (0..255) of the rectangle between the fractions (x0, y0) and (x1, y1) of the picture.
  glm::vec3 mean(float x0, float y0, float x1, float y1) const {
    glm::dvec3 sum(0.0);
    size_t count = 0;
    for (auto y = static_cast<uint32_t>(y0 * height); y < static_cast<uint32_t>(y1 * height); ++y) {
      for (auto x = static_cast<uint32_t>(x0 * width); x < static_cast<uint32_t>(x1 * width); ++x) {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
        sum += glm::dvec3(p[2], p[1], p[0]);
        ++count;
      }
    }
    return glm::vec3(sum / static_cast<double>(std::max<size_t>(count, 1)));
  }

  // The share of the rectangle's pixels (RGB, 0..255) for which `test` holds.
  float share(float x0, float y0, float x1, float y1, const std::function<bool(glm::vec3)>& test) const {
    size_t hits = 0;
    size_t count = 0;
    for (auto y = static_cast<uint32_t>(y0 * height); y < static_cast<uint32_t>(y1 * height); ++y) {
      for (auto x = static_cast<uint32_t>(x0 * width); x < static_cast<uint32_t>(x1 * width); ++x) {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
        hits += test(glm::vec3(p[2], p[1], p[0])) ? 1 : 0;
        ++count;
      }
    }
    return static_cast<float>(hits) / static_cast<float>(std::max<size_t>(count, 1));
  }

  // The brightest pixel's green (0..255) in the rectangle, given as for mean.
  float brightestGreen(float x0, float y0, float x1, float y1) const {
    uint8_t brightest = 0;
    for (auto y = static_cast<uint32_t>(y0 * height); y < static_cast<uint32_t>(y1 * height); ++y)
      for (auto x = static_cast<uint32_t>(x0 * width); x < static_cast<uint32_t>(x1 * width); ++x)
        brightest = std::max(brightest, bgra[(static_cast<size_t>(y) * width + x) * 4 + 1]);
    return brightest;
  }

  // Writes a PPM where ORVO_TEST_PICTURES names a folder, to look at a failing check.
  void keep(const std::string& name) const {
    const char* folder = std::getenv("ORVO_TEST_PICTURES");
    if (folder == nullptr)
      return;
    std::ofstream out(std::filesystem::path(folder) / (name + ".ppm"), std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (size_t i = 0; i < bgra.size(); i += 4)
      out << bgra[i + 2] << bgra[i + 1] << bgra[i];
  }
};

// Counts the frames of the loop, lets the test act at the start of chosen frames, reads back the
// picture of one frame after the race has drawn it and ends the loop.
class FrameProbe : public ILayer {
public:
  std::function<void(int frame)> atFrame;
  int grabFrame = -1;
  int lastFrame = 6;
  Picture picture;

  void onEvent(const SDL_Event&) override {}
  void onUpdate(float) override {
    ++frames;
    if (atFrame)
      atFrame(frames);
    if (frames == lastFrame) {
      SDL_Event quit{};
      quit.type = SDL_EVENT_QUIT;
      SDL_PushEvent(&quit);
    }
  }
  void onRender(FrameContext& frame) override {
    if (frames == grabFrame)
      grab(frame);
  }
  void onImGui() override {}

  // The read-back buffer's contents, once the loop has ended.
  const Picture& result() {
    picture.bgra.resize(buffer->getSize());
    vmaCopyAllocationToMemory(Application::get()->getContext()->getDevice()->getAllocator(), buffer->getAllocation(), 0,
                              picture.bgra.data(), picture.bgra.size());
    return picture;
  }

private:
  void grab(FrameContext& frame) {
    // The race's last pass may be left open for the overlay.
    frame.closeWindowPass();
    auto& context = *Application::get()->getContext();
    auto& swapchain = context.getSwapchain();
    const VkExtent2D extent = swapchain.getExtent();
    picture.width = extent.width;
    picture.height = extent.height;
    buffer = rhi::Buffer::create({.size = static_cast<VkDeviceSize>(extent.width) * extent.height * 4,
                                  .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                  .hostVisible = true,
                                  .name = "FrameProbe",
                                  .device = context.getDevice()})
                 .value();
    const VkImageMemoryBarrier2 barrier =
        swapchain.transitionImage(frame.imageIndex, {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                                     VK_ACCESS_2_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_2_COPY_BIT});
    const VkDependencyInfo dependency{
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &barrier};
    vkCmdPipelineBarrier2(frame.commandBuffer, &dependency);
    const VkBufferImageCopy region{.bufferOffset = 0,
                                   .bufferRowLength = 0,
                                   .bufferImageHeight = 0,
                                   .imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1},
                                   .imageOffset = {0, 0, 0},
                                   .imageExtent = {extent.width, extent.height, 1}};
    vkCmdCopyImageToBuffer(frame.commandBuffer, swapchain.getImage(frame.imageIndex),
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer->getHandle(), 1, &region);
  }

  int frames = 0;
  std::shared_ptr<rhi::Buffer> buffer;
};

} // namespace orvo::test
