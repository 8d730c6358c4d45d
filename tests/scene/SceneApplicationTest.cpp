// The scene inside the real application loop, on lavapipe: installed by the caller, fed by the loop
// after the layers, uploading the active camera into the slot of every frame.
#include "framework/Application.h"
#include "framework/DeviceExtensions.h"
#include "framework/DebugCamera.h"
#include "framework/Scene.h"

#include <gtest/gtest.h>
#include <vk_mem_alloc.h>

#include <vector>

namespace orvo {
namespace {

// Moves the scene's camera every frame and reads back what the scene uploaded for that frame.
class CameraCheckLayer : public ILayer {
public:
  static inline std::vector<uint32_t> frameIndices;
  static inline std::vector<glm::vec4> uploadedPositions;
  static inline std::vector<glm::vec4> expectedPositions;
  static inline int eventsSeenByCamera = 0;

  CameraCheckLayer() {
    Scene* scene = Application::get()->getScene();
    auto owned = std::make_unique<DebugCamera>(1.0f);
    camera = owned.get();
    scene->setCamera(std::move(owned));
  }
  void onEvent(const SDL_Event&) override {}
  void onUpdate(float) override {
    ++frames;
    camera->setPosition(glm::vec3(static_cast<float>(frames), 1.0f, 2.0f));
  }
  void onRender(FrameContext& frame) override {
    Scene* scene = Application::get()->getScene();
    const auto& buffer = *scene->getCameraBuffer(frame.frameIndex);
    CameraUniform block;
    vmaCopyAllocationToMemory(Application::get()->getContext()->getDevice()->getAllocator(), buffer.getAllocation(), 0,
                              &block, sizeof(block));
    frameIndices.push_back(frame.frameIndex);
    uploadedPositions.push_back(block.position);
    expectedPositions.push_back(glm::vec4(camera->getPosition(), 1.0f));
    if (camera->isLooking())
      ++eventsSeenByCamera;
    if (frames == 6) {
      SDL_Event quit{};
      quit.type = SDL_EVENT_QUIT;
      SDL_PushEvent(&quit);
    }
  }
  void onImGui() override {}

private:
  DebugCamera* camera = nullptr;
  int frames = 0;
};

TEST(SceneApplication, LoopUpdatesTheSceneAfterTheLayersEveryFrame) {
  ApplicationSpec spec;
  spec.width = 320;
  spec.height = 180;
  spec.title = "orvo-scene-test";
  spec.configureExtensions = requestDeviceExtensions;
  {
    Application application(spec);
    application.setScene(std::make_unique<Scene>(application.getContext()));
    application.pushLayer<CameraCheckLayer>();

    // A left-button press reaches the scene's camera through the loop.
    SDL_Event press{};
    press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    press.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&press);

    application.run();
    ASSERT_NE(application.getScene(), nullptr);
    EXPECT_NE(application.getScene()->getCamera(), nullptr);
  }

  // The quit is seen in the next iteration, which still renders its frame.
  ASSERT_EQ(CameraCheckLayer::frameIndices.size(), 7u);
  for (size_t n = 0; n < CameraCheckLayer::frameIndices.size(); ++n)
    EXPECT_EQ(CameraCheckLayer::uploadedPositions[n], CameraCheckLayer::expectedPositions[n])
        << "frame " << n << " slot " << CameraCheckLayer::frameIndices[n];
  EXPECT_NE(CameraCheckLayer::frameIndices[0], CameraCheckLayer::frameIndices[1]);
  EXPECT_GT(CameraCheckLayer::eventsSeenByCamera, 0);
}

} // namespace
} // namespace orvo
