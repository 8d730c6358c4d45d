/*
 * Fills the caller's list of device extensions in one chain: the two added by name are required,
 * while the four added by type are optional and may be absent afterwards.
 */
#include "DeviceExtensions.h"

namespace orvo {

void requestDeviceExtensions(rhi::Extensions& extensions) {
  using rhi::FeatureRequest;
  extensions.add("VK_KHR_swapchain", FeatureRequest::Required)
      .add("VK_KHR_deferred_host_operations", FeatureRequest::Required)
      .add<rhi::VulkanAccelerationStructureExt>(FeatureRequest::Optional)
      .add<rhi::VulkanRayQueryExt>(FeatureRequest::Optional)
      .add<rhi::VulkanRayTracingPipelineExt>(FeatureRequest::Optional)
      .add<rhi::VulkanMeshShaderExt>(FeatureRequest::Optional);
}

} // namespace orvo
