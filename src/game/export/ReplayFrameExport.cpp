/*
 * Saves an open replay as numbered PNG pictures, one moment after another, then quits the
 * application. The work on a picture spans two calls: onRender records a copy of the window's
 * image into a buffer and moves the replay's clock on, and the following onUpdate writes that
 * buffer to disk. pending marks a copy not yet written, and failed stops further pictures after an
 * error.
 */
#include "ReplayFrameExport.h"

#include "framework/Application.h"
#include "game/GameLayer.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <system_error>
#include <vector>

namespace orvo {

ReplayFrameExport::ReplayFrameExport(GameLayer& gameLayer, std::filesystem::path pictures, int rate,
                                     std::shared_ptr<spdlog::logger> log)
    : game(gameLayer), folder(std::move(pictures)), framesPerSecond(rate), logger(std::move(log)) {
  // A folder that already exists is no error. After a failure here the first onUpdate quits.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    logger->error("The replay's pictures cannot go into {}: {}", folder.string(), error.message());
    failed = true;
  }
  // Every picture at the window's full size, however long it takes to draw.
  game.getView().getRenderer().holdRenderScale(1.0f);
}

ReplayFrameExport::~ReplayFrameExport() {
  // A copy recorded by the last onRender has had no onUpdate to write it. The device must finish
  // it before the pixels are read.
  if (pending) {
    Application::get()->getContext()->getDevice()->waitIdle();
    writePending();
  }
}

void ReplayFrameExport::onUpdate(float) {
  // Comes first so that the count logged below includes the last picture and a failed write ends
  // the export in this same call.
  writePending();
  ReplayViewer& replay = game.getReplay();
  // The small tolerance keeps a last moment that rounding puts just past the end: with a duration
  // of 2 s, 2.00005 is still drawn and 2.0002 is not.
  if (failed || !replay.isOpen() || momentOf(next) > replay.getPlayback().getClock().getDuration() + 1e-4f) {
    finished = !failed && replay.isOpen();
    if (finished)
      logger->info("Wrote {} picture{} of the replay to {}", written, written == 1 ? "" : "s", folder.string());
    Application::get()->quit();
  }
}

void ReplayFrameExport::onRender(FrameContext& frame) {
  ReplayViewer& replay = game.getReplay();
  if (failed || finished || !replay.isOpen())
    return;
  grab(frame);
  // The next frame shows the next moment (the game poses its objects before this layer's turn).
  replay.getPlayback().getClock().seek(momentOf(++next));
}

void ReplayFrameExport::grab(FrameContext& frame) {
  // Vulkan allows an image copy only outside a render pass.
  frame.closeWindowPass();
  rhi::VulkanContext& context = *Application::get()->getContext();
  rhi::Swapchain& swapchain = context.getSwapchain();
  const VkExtent2D extent = swapchain.getExtent();
  // writePending reads the buffer by the width and height kept here, so they change together with
  // it.
  if (!buffer || extent.width != width || extent.height != height) {
    width = extent.width;
    height = extent.height;
    auto made = rhi::Buffer::create({.size = static_cast<VkDeviceSize>(width) * height * 4,
                                     .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                     .hostVisible = true,
                                     .name = "ReplayFrameExport",
                                     .device = context.getDevice()});
    if (!made) {
      logger->error("No memory to copy the replay's pictures into: {}", made.error().message);
      failed = true;
      return;
    }
    buffer = std::move(*made);
  }
  const VkImageMemoryBarrier2 barrier = swapchain.transitionImage(
      frame.imageIndex, {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_2_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_2_COPY_BIT});
  const VkDependencyInfo dependency{
      .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &barrier};
  vkCmdPipelineBarrier2(frame.commandBuffer, &dependency);
  // The row length is left at zero, which means tightly packed rows; writePending relies on that
  // when it steps four bytes per pixel.
  const VkBufferImageCopy region{.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1},
                                 .imageExtent = {width, height, 1}};
  vkCmdCopyImageToBuffer(frame.commandBuffer, swapchain.getImage(frame.imageIndex),
                         VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer->getHandle(), 1, &region);
  pending = true;
}

void ReplayFrameExport::writePending() {
  if (!pending)
    return;
  // Cleared before the write, so a picture that fails is not tried again by the destructor.
  pending = false;
  std::vector<uint8_t> pixels(buffer->getSize());
  vmaCopyAllocationToMemory(Application::get()->getContext()->getDevice()->getAllocator(), buffer->getAllocation(), 0,
                            pixels.data(), pixels.size());
  const VkFormat format = Application::get()->getContext()->getSwapchain().getFormat();
  // PNG wants red first, so blue and red trade places for these formats: the bytes 10, 20, 30, 255
  // become 30, 20, 10. Alpha is dropped.
  const bool bgra = format == VK_FORMAT_B8G8R8A8_UNORM || format == VK_FORMAT_B8G8R8A8_SRGB;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
    rgb[j] = pixels[i + (bgra ? 2 : 0)];
    rgb[j + 1] = pixels[i + 1];
    rgb[j + 2] = pixels[i + (bgra ? 0 : 2)];
  }
  // Numbers start at 1, so the first file is frame_00001.png.
  const std::filesystem::path file = folder / fmt::format("frame_{:05}.png", written + 1);
  if (stbi_write_png(file.string().c_str(), static_cast<int>(width), static_cast<int>(height), 3, rgb.data(),
                     static_cast<int>(width) * 3) == 0) {
    logger->error("The replay's picture could not be written to {}", file.string());
    failed = true;
    return;
  }
  ++written;
}

} // namespace orvo
