// The scene against the real device (lavapipe): its buffers, its descriptor sets and what a shader
// reading set 0 actually sees.
#include "framework/DebugCamera.h"
#include "framework/Scene.h"
#include "framework/ShadowCascades.h"
#include "framework/rhi/PipelineBuilder.h"
#include "framework/rhi/RenderTarget.h"

#include "GpuTestContext.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace orvo {
namespace {

using test::GpuTestContext;
using test::testDevice;

// The layout here is also handed to the copy command in probe(), so the transition and the copy
// cannot disagree about it.
constexpr rhi::ImageState kCopySource{VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_2_TRANSFER_READ_BIT,
                                      VK_PIPELINE_STAGE_2_COPY_BIT};

const std::string shaderDir = ORVO_SCENE_TEST_SHADER_DIR;

// The process-wide test context, shared without ownership: it outlives every scene.
std::shared_ptr<rhi::VulkanContext> sharedContext() {
  // Aliasing an empty shared_ptr gives a pointer with no control block: get() returns the context,
  // but dropping the last copy deletes nothing.
  return std::shared_ptr<rhi::VulkanContext>(std::shared_ptr<void>{}, &GpuTestContext::get().context());
}

// Needs a buffer whose memory the host can map, and a T that is plain bytes. The checks are EXPECT
// because ASSERT returns without a value and so works only in void functions.
template <class T> T readBack(const rhi::Buffer& buffer) {
  EXPECT_EQ(buffer.getSize(), sizeof(T)) << buffer.getName();
  T value{};
  EXPECT_EQ(vmaCopyAllocationToMemory(testDevice()->getAllocator(), buffer.getAllocation(), 0, &value, sizeof(T)),
            VK_SUCCESS);
  return value;
}

// Bitwise, so stricter than comparing floats: 0.0 and -0.0 differ, and any padding counts too. The
// static_assert rejects two types of different sizes at compile time.
bool sameBytes(const auto& a, const auto& b) {
  static_assert(sizeof(a) == sizeof(b));
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// glm indexes the column first, so the failure text reads [column][row].
void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance, const std::string& what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << what << " [" << c << "][" << r << "]";
}

// Records what reaches it, in order, in a log shared with the other participants.
class RecordingObject : public GameObject {
public:
  // The tag becomes the object's name, which prefixes its log lines. Only a reference to the log
  // is kept, so the log must outlive the object.
  RecordingObject(std::string tag, std::vector<std::string>& eventLog)
      : GameObject(GameObjectCreateInfo{.name = tag}), log(eventLog) {}
  void onEvent(const SDL_Event&) override { log.push_back(getName() + " event"); }
  void onUpdate(float deltaSeconds, FrameContext& frame) override {
    // fmt prints the shortest text that gives the same float back, so 0.025f is logged as "0.025"
    // and the tests can compare whole strings.
    log.push_back(fmt::format("{} update {} slot {}", getName(), deltaSeconds, frame.frameIndex));
  }

private:
  std::vector<std::string>& log;
};

// Events are logged and then passed on to DebugCamera, so a mouse press still changes its looking
// state. Updates are only logged, so time does not move this camera.
class RecordingCamera : public DebugCamera {
public:
  explicit RecordingCamera(std::vector<std::string>& eventLog) : DebugCamera(1.0f), log(eventLog) {}
  void onEvent(const SDL_Event& event) override {
    log.push_back("camera event");
    DebugCamera::onEvent(event);
  }
  void onUpdate(float deltaSeconds) override { log.push_back(fmt::format("camera update {}", deltaSeconds)); }

private:
  std::vector<std::string>& log;
};

// The tests create their cameras with aspect 1, but expect the scene to project with the
// swapchain's own shape. The casts come before the division because dividing the integer extents
// would drop the fraction.
float swapchainAspect() {
  const VkExtent2D extent = GpuTestContext::get().context().getSwapchain().getExtent();
  return static_cast<float>(extent.width) / static_cast<float>(extent.height);
}

// A camera block nobody would write, to see which buffers an update touched.
CameraUniform sentinel(uint32_t slot) {
  CameraUniform block;
  block.view = glm::mat4(-7.0f);
  // The slot number makes each block different: slot 2 holds 1002. A block that landed in the
  // wrong buffer would show up as well as an overwritten one.
  block.nearPlane = 1000.0f + static_cast<float>(slot);
  block.farPlane = -1.0f;
  return block;
}

TEST(SceneGpu, CreatesOneCameraBufferAndOneSetPerFrameSlot) {
  Scene scene(sharedContext());
  const uint32_t slots = GpuTestContext::get().context().getSwapchain().getImageCount();
  // With one slot the pairwise handle check below would compare nothing, and the tests that update
  // slot 1 would have no buffer for it.
  ASSERT_GE(slots, 2u);

  ASSERT_EQ(scene.getCameraBufferCount(), slots);
  for (uint32_t i = 0; i < slots; ++i) {
    EXPECT_EQ(scene.getCameraBuffer(i)->getName(), fmt::format("CameraUniformBuffer[i={}]", i));
    // readBack<CameraUniform> compares the buffer's size with sizeof(CameraUniform), so a change
    // to that struct has to be matched here and in the shaders that read the block.
    EXPECT_EQ(scene.getCameraBuffer(i)->getSize(), 280u);
    for (uint32_t j = 0; j < i; ++j)
      EXPECT_NE(scene.getCameraBuffer(i)->getHandle(), scene.getCameraBuffer(j)->getHandle());
  }
  EXPECT_EQ(scene.getDirectionalLightBuffer()->getName(), "DirectionalLight");
  EXPECT_EQ(scene.getPointLightBuffer()->getName(), "PointLight");

  const auto& descriptor = *scene.getDescriptor();
  EXPECT_EQ(descriptor.getName(), "SceneDescriptor");
  EXPECT_EQ(descriptor.getSetCount(), slots);
  const auto& bindings = descriptor.getBindings();
  ASSERT_EQ(bindings.size(), 4u);
  // The five graphics stages that VK_SHADER_STAGE_ALL_GRAPHICS stands for, written out; compute is
  // not among them.
  constexpr VkShaderStageFlags allDrawingStages =
      VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT |
      VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT | VK_SHADER_STAGE_GEOMETRY_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
  const std::array<VkDescriptorType, 4> types{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                                              VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                                              VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER};
  // The three uniform blocks are visible to each drawing stage, while the sampled image in binding
  // 3 is open to the fragment stage alone.
  const std::array<VkShaderStageFlags, 4> stages{allDrawingStages, allDrawingStages, allDrawingStages,
                                                 VK_SHADER_STAGE_FRAGMENT_BIT};
  for (uint32_t b = 0; b < 4; ++b) {
    EXPECT_EQ(bindings[b].binding, b);
    EXPECT_EQ(bindings[b].descriptorType, types[b]) << "binding " << b;
    EXPECT_EQ(bindings[b].descriptorCount, 1u) << "binding " << b;
    EXPECT_EQ(bindings[b].stageFlags, stages[b]) << "binding " << b;
  }

  // The blocks the shaders see before the first update.
  const auto sun = readBack<DirectionalLight>(*scene.getDirectionalLightBuffer());
  EXPECT_EQ(sun.color, glm::vec4(0.85f, 0.85f, 0.85f, 0.0f));
  // x is negative only in this initial block. After an update with a camera the uploaded direction
  // has x = +0.15617, which the next test checks.
  EXPECT_NEAR(sun.direction.x, -0.15617f, 1e-5f);
  EXPECT_NEAR(sun.direction.y, -0.31235f, 1e-5f);
  EXPECT_NEAR(sun.direction.z, 0.93704f, 1e-5f);
  EXPECT_EQ(sun.direction.w, 0.0f);
  // The matrices depend on the camera's view, so they stay identity until an update runs with a
  // camera set.
  for (const auto& cascade : sun.cascadeViewProjections)
    EXPECT_EQ(cascade, glm::mat4(1.0f));
  EXPECT_EQ(sun.cascadeSplits, glm::vec4(25.0f, 100.0f, 300.0f, 2000.0f));
  EXPECT_EQ(sun.wholeWorldViewProjection, glm::mat4(1.0f));

  const auto lamp = readBack<PointLight>(*scene.getPointLightBuffer());
  EXPECT_EQ(lamp.color, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  EXPECT_EQ(lamp.position, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(lamp.attenuation, glm::vec4(1.0f, 0.4f, 0.1f, 0.0f));
}

TEST(SceneGpu, EachUpdateWritesOnlyTheCameraBufferOfItsFrameSlot) {
  Scene scene(sharedContext());
  const uint32_t slots = scene.getCameraBufferCount();
  for (uint32_t i = 0; i < slots; ++i) {
    // Mark the buffers first: a slot that an update skips keeps its sentinel, and a slot it writes
    // loses it.
    const CameraUniform block = sentinel(i);
    scene.getCameraBuffer(i)->setData(&block, sizeof(block));
  }
  scene.setCamera(std::make_unique<DebugCamera>(1.0f, glm::vec3(10.0f, 20.0f, 30.0f), -60.0f, -15.0f));
  // A reference camera in the same state tells what the scene's camera should have produced.
  DebugCamera reference(1.0f, glm::vec3(10.0f, 20.0f, 30.0f), -60.0f, -15.0f);
  const float aspect = swapchainAspect();
  // The reference gets no update at all, yet must match. That holds because the scene's camera
  // receives no input, so the passing 0.016 s must not move it.
  const CameraUniform expected = reference.computeUniform(aspect);

  // Walk the slots backwards, so the buffers' own order cannot pass for the right one.
  std::vector<bool> written(slots, false);
  for (uint32_t step = 0; step < slots; ++step) {
    // With three slots the order is 2, 1, 0.
    const uint32_t slot = slots - 1 - step;
    FrameContext frame{.frameIndex = slot};
    scene.onUpdate(0.016f, frame);
    written[slot] = true;
    for (uint32_t i = 0; i < slots; ++i) {
      const auto block = readBack<CameraUniform>(*scene.getCameraBuffer(i));
      // Slots written in earlier steps are checked again, so each must keep its block while the
      // others are written.
      if (written[i])
        EXPECT_TRUE(sameBytes(block, expected)) << "slot " << i << " after writing slot " << slot;
      else
        EXPECT_TRUE(sameBytes(block, sentinel(i))) << "slot " << i << " touched while writing slot " << slot;
    }
  }

  // The sun follows the camera's view with the fixed 60° cascades.
  const auto sun = readBack<DirectionalLight>(*scene.getDirectionalLightBuffer());
  // The length of (200, -400, 1200) is about 1280.62, which gives x = 200 / 1280.62 = 0.15617 and
  // the other two values below.
  const glm::vec3 d = glm::normalize(glm::vec3(200.0f, -400.0f, 1200.0f));
  EXPECT_NEAR(sun.direction.x, 0.15617f, 1e-5f);
  EXPECT_NEAR(sun.direction.y, -0.31235f, 1e-5f);
  EXPECT_NEAR(sun.direction.z, 0.93704f, 1e-5f);
  EXPECT_EQ(sun.direction.w, 0.0f);
  EXPECT_EQ(sun.color, glm::vec4(0.85f, 0.85f, 0.85f, 0.0f));
  EXPECT_EQ(sun.cascadeSplits, glm::vec4(25.0f, 100.0f, 300.0f, 2000.0f));
  // Near and far distance of each slice. Each far value is the next slice's near value, so the
  // slices meet without a gap, and the four far values are the cascadeSplits checked above.
  const std::array<std::array<float, 2>, 4> ranges{
      {{0.1f, 25.0f}, {25.0f, 100.0f}, {100.0f, 300.0f}, {300.0f, 2000.0f}}};
  for (size_t c = 0; c < 4; ++c) {
    // The angle is 60° in radians, whatever the camera's own field of view; only the view matrix
    // and the aspect come from the current state.
    expectMatrixNear(sun.cascadeViewProjections[c],
                     cascadeMatrix(ranges[c][0], ranges[c][1], 1.0471976f, aspect, expected.view, d), 1e-6f,
                     fmt::format("cascade {}", c));
  }
  // Built from the sun's direction alone, so moving or turning the camera leaves this matrix as it
  // is.
  expectMatrixNear(sun.wholeWorldViewProjection, wholeWorldShadowMatrix(d), 1e-7f, "whole world");
}

// With fewer cascades in use, the unused ones' slices end where the last used one does, so the
// shaders find no cascade beyond it; the ones in use keep their matrices.
TEST(SceneGpu, FewerCascadesEndTheShadowsAtTheLastOnesFarDistance) {
  Scene scene(sharedContext());
  scene.setCamera(std::make_unique<DebugCamera>(1.0f, glm::vec3(10.0f, 20.0f, 30.0f), -60.0f, -15.0f));
  // The count is clamped to 1..4: asking for 0 gives 1 and asking for 9 gives 4. With 3 in use the
  // fourth split repeats 300, so the last slice is empty.
  const struct {
    uint32_t asked, used;
    glm::vec4 splits;
  } rows[] = {{3, 3, {25.0f, 100.0f, 300.0f, 300.0f}},
              {1, 1, {25.0f, 25.0f, 25.0f, 25.0f}},
              {0, 1, {25.0f, 25.0f, 25.0f, 25.0f}},
              {9, 4, {25.0f, 100.0f, 300.0f, 2000.0f}}};
  for (const auto& row : rows) {
    scene.setShadowCascades(row.asked);
    EXPECT_EQ(scene.getShadowCascades(), row.used) << row.asked << " asked";
    FrameContext frame{.frameIndex = 0};
    scene.onUpdate(0.016f, frame);
    const auto sun = readBack<DirectionalLight>(*scene.getDirectionalLightBuffer());
    EXPECT_EQ(sun.cascadeSplits, row.splits) << row.asked << " asked";
    // sunFor knows nothing of the scene's chosen count and gives the full set of cascades. Exact
    // equality then shows that lowering the count changes the splits but not the matrices still in
    // use.
    const DirectionalLight all = Scene::sunFor(scene.getCameraUniform().view, swapchainAspect());
    for (uint32_t c = 0; c < row.used; ++c)
      EXPECT_EQ(sun.cascadeViewProjections[c], all.cascadeViewProjections[c]) << "cascade " << c;
  }
}

TEST(SceneGpu, EventsAndTimeReachCameraAndObjectsInOrder) {
  // Declared before the scene, so it is destroyed after it: the objects and the camera the scene
  // owns keep references to this log.
  std::vector<std::string> log;
  Scene scene(sharedContext());
  scene.addObject(std::make_unique<RecordingObject>("first", log));
  scene.addObject(std::make_unique<RecordingObject>("second", log));

  // Without a camera only the objects update; the blocks keep their contents.
  const auto sunBefore = readBack<DirectionalLight>(*scene.getDirectionalLightBuffer());
  // Marks slot 0, so an upload made without a camera would be noticed.
  const CameraUniform block = sentinel(0);
  scene.getCameraBuffer(0)->setData(&block, sizeof(block));
  FrameContext frame{.frameIndex = 0};
  SDL_Event event{};
  event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  event.button.button = SDL_BUTTON_LEFT;
  scene.onEvent(event);
  scene.onUpdate(0.025f, frame);
  // The event reaches both objects before either is updated, and in each round they are called in
  // the order they were added.
  EXPECT_EQ(log, (std::vector<std::string>{"first event", "second event", "first update 0.025 slot 0",
                                           "second update 0.025 slot 0"}));
  EXPECT_TRUE(sameBytes(readBack<CameraUniform>(*scene.getCameraBuffer(0)), block));
  EXPECT_TRUE(sameBytes(readBack<DirectionalLight>(*scene.getDirectionalLightBuffer()), sunBefore));

  log.clear();
  auto owned = std::make_unique<RecordingCamera>(log);
  // The scene takes ownership in the next step; this raw pointer stays valid while the camera is
  // installed, and afterwards because setCamera hands it back.
  RecordingCamera* camera = owned.get();
  EXPECT_EQ(scene.setCamera(std::move(owned)), nullptr);
  EXPECT_EQ(scene.getCamera(), camera);
  scene.onEvent(event);
  // The press reached the base class through RecordingCamera::onEvent, which sets the looking
  // state.
  EXPECT_TRUE(camera->isLooking());
  frame.frameIndex = 1;
  scene.onUpdate(0.05f, frame);
  // The order differs between the two calls: events go to the camera first, while updates go to
  // the objects first and the camera last. The view uploaded for a frame can therefore follow what
  // the objects did in that frame.
  EXPECT_EQ(log, (std::vector<std::string>{"camera event", "first event", "second event", "first update 0.05 slot 1",
                                           "second update 0.05 slot 1", "camera update 0.05"}));
  // The sun block changes once a camera is set, because its cascades are fitted to the camera's
  // view.
  EXPECT_FALSE(sameBytes(readBack<DirectionalLight>(*scene.getDirectionalLightBuffer()), sunBefore));

  // Swapping hands the active camera back to the caller.
  auto previous = scene.setCamera(nullptr);
  EXPECT_EQ(previous.get(), camera);
  EXPECT_EQ(scene.getCamera(), nullptr);
}

TEST(SceneGpu, RealFrameCycleUploadsTheActiveCameraIntoEachFramesSlot) {
  auto& context = GpuTestContext::get().context();
  Scene scene(sharedContext());
  auto owned = std::make_unique<DebugCamera>(1.0f, glm::vec3(0.0f), -90.0f, 0.0f);
  DebugCamera* camera = owned.get();
  scene.setCamera(std::move(owned));

  const uint32_t slots = scene.getCameraBufferCount();
  std::vector<uint32_t> seenSlots;
  // Two rounds, so each slot can come up again and must then replace the block from its first
  // turn.
  for (uint32_t n = 0; n < 2 * slots; ++n) {
    // A new place every frame, so a block left over from an earlier frame cannot pass.
    camera->setPosition(glm::vec3(static_cast<float>(n), 2.0f * static_cast<float>(n), -1.0f));
    auto frame = context.beginFrame();
    ASSERT_TRUE(frame) << frame.error().message;
    scene.onUpdate(0.016f, *frame);
    // Nothing is drawn, but an image must be in the present layout before it is presented. The
    // barrier goes by imageIndex, the acquired image, while the camera buffer goes by frameIndex;
    // the two need not be equal.
    const VkImageMemoryBarrier2 toPresent =
        context.getSwapchain().transitionImage(frame->imageIndex, {VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0, 0});
    const VkDependencyInfo dependency{
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &toPresent};
    vkCmdPipelineBarrier2(frame->commandBuffer, &dependency);
    context.endFrame(*frame);

    // Read only after endFrame, so the check covers what the slot holds once the frame has been
    // handed over, not just what onUpdate wrote.
    const auto block = readBack<CameraUniform>(*scene.getCameraBuffer(frame->frameIndex));
    EXPECT_EQ(block.position, glm::vec4(static_cast<float>(n), 2.0f * static_cast<float>(n), -1.0f, 1.0f))
        << "frame " << n << " slot " << frame->frameIndex;
    EXPECT_FLOAT_EQ(block.farPlane, 3000.0f);
    seenSlots.push_back(frame->frameIndex);
  }
  // Every slot took its turn.
  for (uint32_t i = 0; i < slots; ++i)
    EXPECT_NE(std::ranges::find(seenSlots, i), seenSlots.end()) << "slot " << i;
}

// Renders one full-screen triangle with scene set `slot` into a 2 x 1 float target and returns the
// two pixels the probe shader wrote (see shaders/probe.frag.glsl).
std::array<glm::vec4, 2> probe(const rhi::Pipeline& pipeline, uint32_t slot) {
  auto& gpu = GpuTestContext::get();
  rhi::RenderTarget target({.format = VK_FORMAT_R32G32B32A32_SFLOAT, .name = "ProbeTarget", .device = testDevice()},
                           {2, 1});
  // Two RGBA texels of four 32-bit floats each, 32 bytes in all, which matches the size readBack
  // expects.
  const auto pixels = rhi::Buffer::create({.size = 2 * sizeof(glm::vec4),
                                           .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                           .hostVisible = true,
                                           .name = "ProbePixels",
                                           .device = testDevice()})
                          .value();
  FrameContext frame{.frameIndex = slot};
  gpu.immediateSubmit([&](const vk::CommandBuffer& cmd) {
    target.transition(cmd, target.drawingState(), rhi::Contents::Discard);
    // Clears to -1, a value no check expects, so a pixel the triangle failed to cover cannot pass.
    const VkRenderingAttachmentInfo attachment =
        target.attachment(VK_ATTACHMENT_LOAD_OP_CLEAR, {.color = {{-1.0f, -1.0f, -1.0f, -1.0f}}});
    rhi::beginRendering(cmd, {{0, 0}, {2, 1}}, &attachment, nullptr);
    // The frame index is how the slot reaches the pipeline: it selects which of the scene's sets
    // is bound.
    pipeline.bind(frame, cmd);
    const VkViewport viewport{0.0f, 0.0f, 2.0f, 1.0f, 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {2, 1}};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    // Three vertices with no vertex buffer bound, so the vertex shader has to make the positions
    // itself.
    vkCmdDraw(cmd, 3, 1, 0, 0);
    vkCmdEndRendering(cmd);

    // Layout changes like this one are not allowed inside dynamic rendering, so the transition
    // waits for vkCmdEndRendering. It also makes the copy wait for the colour writes.
    target.transition(cmd, kCopySource);
    // The row length is left at zero, which means tightly packed: the left pixel lands at byte 0
    // and the right one at byte 16.
    const VkBufferImageCopy region{.imageSubresource = target.getImage().getSubresourceLayers(),
                                   .imageExtent = {2, 1, 1}};
    vkCmdCopyImageToBuffer(cmd, target.getImage().getHandle(), kCopySource.layout, pixels->getHandle(), 1, &region);
  });
  // Relies on the submission having finished by the time immediateSubmit returns; otherwise the
  // copy might not have reached the buffer yet.
  return readBack<std::array<glm::vec4, 2>>(*pixels);
}

TEST(SceneGpu, SetShadowMapBindsTheMapInEverySetAndShadersSeeEachSlotsCamera) {
  auto& gpu = GpuTestContext::get();
  Scene scene(sharedContext());
  const uint32_t slots = scene.getCameraBufferCount();

  // A 4 x 4 map filled with one depth value, ready for sampling.
  constexpr float depth = 0.375f;
  const auto shadowMap = rhi::Image::create({.width = 4,
                                             .height = 4,
                                             .usage = VK_IMAGE_USAGE_SAMPLED_BIT,
                                             .format = VK_FORMAT_R32_SFLOAT,
                                             .name = "TestShadowMap",
                                             .device = testDevice()})
                             .value();
  gpu.immediateSubmit([&](const vk::CommandBuffer& cmd) {
    const rhi::ImageState cleared{VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                  VK_PIPELINE_STAGE_2_CLEAR_BIT};
    shadowMap->transition(cmd, cleared, rhi::Contents::Discard);
    // The format has one channel, so only the first value is stored. 0.375 has an exact float
    // form, which lets the probe compare it with ==.
    const VkClearColorValue clear{.float32 = {depth, 0.0f, 0.0f, 0.0f}};
    vkCmdClearColorImage(cmd, shadowMap->getHandle(), cleared.layout, &clear, 1, &shadowMap->getSubresourceRange());
    shadowMap->transition(cmd, rhi::kFragmentSampledState);
  });
  // Nearest filtering and clamping return a stored texel unchanged, so any coordinate reads
  // exactly the depth value.
  const VkSamplerCreateInfo samplerInfo{.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO,
                                        .magFilter = VK_FILTER_NEAREST,
                                        .minFilter = VK_FILTER_NEAREST,
                                        .addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                        .addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                        .addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                        .maxLod = 1.0f};
  VkSampler sampler = VK_NULL_HANDLE;
  ASSERT_EQ(vkCreateSampler(testDevice()->getHandle(), &samplerInfo, nullptr, &sampler), VK_SUCCESS);

  // One call must reach the set of every slot, since the probes below draw with each set in turn.
  // It comes before them so that binding 3 is filled when the shader samples it.
  scene.setShadowMap(*shadowMap, sampler);

  // Each slot's camera buffer gets its own marker, so the pixels tell which buffer a set points at.
  for (uint32_t i = 0; i < slots; ++i) {
    CameraUniform block;
    // Slot 1 holds 101 and 201, for example, so a set pointing at slot 0's buffer would show 100
    // and 200 instead.
    block.nearPlane = 100.0f + static_cast<float>(i);
    block.farPlane = 200.0f + static_cast<float>(i);
    scene.getCameraBuffer(i)->setData(&block, sizeof(block));
  }

  const std::string vertexPath = shaderDir + "/probe.vert.glsl";
  const std::string fragmentPath = shaderDir + "/probe.frag.glsl";
  // Blending stays off, but the write mask has to be given: left at zero, it would keep the
  // shader's output from reaching the target.
  const VkPipelineColorBlendAttachmentState noBlend{.colorWriteMask =
                                                        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                                        VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT};
  {
    const auto built = rhi::PipelineBuilder()
                              .setName("SceneProbe")
                              .addShader({vertexPath, VK_SHADER_STAGE_VERTEX_BIT})
                              .addShader({fragmentPath, VK_SHADER_STAGE_FRAGMENT_BIT})
                              .addDescriptor(0, scene.getDescriptor())
                              .addColorAttachment(VK_FORMAT_R32G32B32A32_SFLOAT, noBlend)
                              .setCullMode(VK_CULL_MODE_NONE)
                              .build(testDevice());
    // ASSERT leaves the test here on failure, before the pipeline is dereferenced, and prints the
    // build error.
    ASSERT_TRUE(built) << built.error().message;
    const auto& pipeline = *built;

    for (uint32_t i = 0; i < slots; ++i) {
      const auto seen = probe(*pipeline, i);
      // No update runs in this test, so the light blocks still hold their initial values. 2000 is
      // the last cascade split found there, and 1, 0.4 and 0.1 below are the point light's
      // attenuation.
      EXPECT_EQ(seen[0], glm::vec4(100.0f + i, 200.0f + i, depth, 2000.0f)) << "set " << i;
      EXPECT_NEAR(seen[1].x, 1.0f, 1e-6f) << "set " << i;
      EXPECT_NEAR(seen[1].y, 0.4f, 1e-6f) << "set " << i;
      EXPECT_NEAR(seen[1].z, 0.1f, 1e-6f) << "set " << i;
      EXPECT_NEAR(seen[1].w, 2.85f, 1e-6f) << "set " << i;
    }
  }
  // The pipeline is already gone at the end of its block. Vulkan forbids destroying a sampler that
  // submitted work still uses, so the device is idled first.
  testDevice()->waitIdle();
  vkDestroySampler(testDevice()->getHandle(), sampler, nullptr);
}

} // namespace
} // namespace orvo
