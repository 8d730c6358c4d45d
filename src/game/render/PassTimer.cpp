/*
 * Times each pass on the GPU with a pair of timestamp queries, the start at pass * 2 and the stop
 * right after it. startFrame has to be recorded before the frame's begin and end calls, because it
 * collects the previous results and then resets the queries for reuse. Where the queue family has
 * no timestamps the pool stays null, the recording calls do nothing and the means stay 0.
 */
#include "PassTimer.h"

#include <fmt/format.h>

namespace orvo {

namespace {

const char* passName(uint32_t pass) {
  // In the order of the Pass enum, which indexes it.
  constexpr std::array<const char*, PassTimer::PassCount> names{"shadow", "main", "terrain", "flare"};
  return names.at(pass);
}

} // namespace

PassTimer::PassTimer(std::shared_ptr<rhi::Device> owner) : device(std::move(owner)) {
  nanosecondsPerTick = device->getProperties().properties.limits.timestampPeriod;
  if (device->getQueueFamilyProperties().queueFamilyProperties.timestampValidBits == 0)
    return;
  pool = vk::Device(device->getHandle()).createQueryPoolUnique({{}, vk::QueryType::eTimestamp, PassCount * 2, {}});
}

void PassTimer::startFrame(VkCommandBuffer commandBuffer) {
  if (!pool)
    return;
  // On the first frame no query has been written yet, so there is nothing to read.
  if (recorded) {
    // Each query yields two words, its value and its availability: pass 1 has its start at word 4
    // and its stop at word 6.
    std::array<uint64_t, PassCount * 2 * 2> results{};
    vkGetQueryPoolResults(device->getHandle(), *pool, 0, PassCount * 2, sizeof(results), results.data(),
                          2 * sizeof(uint64_t), VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WITH_AVAILABILITY_BIT);
    for (uint32_t pass = 0; pass < PassCount; ++pass) {
      const uint64_t* start = &results[pass * 4];
      const uint64_t* stop = &results[pass * 4 + 2];
      // A pass that did not run leaves its queries unavailable and is left out of the mean. A stop
      // before its start would wrap round in the unsigned subtraction.
      if (start[1] == 0 || stop[1] == 0 || stop[0] < start[0])
        continue;
      sums[pass] += static_cast<double>(stop[0] - start[0]) * nanosecondsPerTick * 1e-6;
      ++counts[pass];
    }
  }
  vkCmdResetQueryPool(commandBuffer, *pool, 0, PassCount * 2);
  recorded = true;
}

void PassTimer::begin(VkCommandBuffer commandBuffer, Pass pass) const {
  if (pool)
    vkCmdWriteTimestamp2(commandBuffer, VK_PIPELINE_STAGE_2_TOP_OF_PIPE_BIT, *pool, pass * 2);
}

void PassTimer::end(VkCommandBuffer commandBuffer, Pass pass) const {
  if (pool)
    vkCmdWriteTimestamp2(commandBuffer, VK_PIPELINE_STAGE_2_BOTTOM_OF_PIPE_BIT, *pool, pass * 2 + 1);
}

double PassTimer::meanMilliseconds(Pass pass) const {
  return counts[pass] == 0 ? 0.0 : sums[pass] / static_cast<double>(counts[pass]);
}

std::string PassTimer::summary() const {
  std::string text;
  for (uint32_t pass = 0; pass < PassCount; ++pass) {
    text += fmt::format("{}{} {:.2f} ms ({} frames)", pass == 0 ? "" : ", ", passName(pass),
                        meanMilliseconds(static_cast<Pass>(pass)), counts[pass]);
  }
  return text;
}

} // namespace orvo
