#include "Application.h"
#include "VideoSettings.h"
#include "game/GameLayer.h"

#include <spdlog/spdlog.h>

int main() {
  spdlog::set_pattern("[%^%l%$] %v");

  orvo::VideoSettings settings;
  settings.load("config.ini");

  orvo::ApplicationSpec spec;
  spec.width = static_cast<uint32_t>(settings.width);
  spec.height = static_cast<uint32_t>(settings.height);
  spec.title = "ORVO Framework : Example";
  spec.video = settings;
  spec.configureExtensions = [](orvo::rhi::Extensions& extensions) {
    using orvo::rhi::FeatureRequest;
    extensions.add("VK_KHR_swapchain", FeatureRequest::Required)
        .add("VK_KHR_deferred_host_operations", FeatureRequest::Required)
        .add<orvo::rhi::VulkanAccelerationStructureExt>(FeatureRequest::Optional)
        .add<orvo::rhi::VulkanRayQueryExt>(FeatureRequest::Optional)
        .add<orvo::rhi::VulkanRayTracingPipelineExt>(FeatureRequest::Optional)
        .add<orvo::rhi::VulkanMeshShaderExt>(FeatureRequest::Optional);
  };

  auto application = std::make_unique<orvo::Application>(spec);
  application->setScene(std::make_unique<orvo::Scene>(application->getContext()));
  application->pushLayer<orvo::GameLayer>();
  application->run();
  application.reset();
  return 0;
}
