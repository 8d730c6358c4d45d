/*
 * Measures GPU time with a fixed pool of timestamp queries, the first two for the whole frame and
 * then a pair for each pass. startFrame reads the previous frame's stamps before it resets the
 * pool, so the GPU must have finished that frame. It also decides whether begin and end write
 * anything until the next call. Without timestamp support there is no pool, and the stamping
 * methods do nothing.
 */
#include "PassTimer.h"

#include "framework/FatalError.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace orvo::rhi {

PassTimer::PassTimer(std::shared_ptr<Device> owner) : device(std::move(owner)) {
  nanosecondsPerTick = device->getProperties().properties.limits.timestampPeriod;
  if (device->getQueueFamilyProperties().queueFamilyProperties.timestampValidBits == 0)
    return;
  pool = vk::Device(device->getHandle()).createQueryPoolUnique({{}, vk::QueryType::eTimestamp, kQueryCount, {}});
}

PassTimer::Pass PassTimer::addPass(const std::string& name) {
  // The lists share one index, the slot, so they must grow together. Slots are limited because the
  // pool's size is fixed.
  if (const auto known = std::ranges::find(names, name); known != names.end())
    return static_cast<Pass>(known - names.begin());
  if (names.size() == kMaxPasses)
    fatalError("The pass timer has no slot left for the pass \"{}\"", name);
  names.push_back(name);
  lastFrame.push_back(-1.0);
  sums.push_back(0.0);
  counts.push_back(0);
  return static_cast<Pass>(names.size() - 1);
}

double PassTimer::millisecondsBetween(const uint64_t* start, const uint64_t* stop) const {
  // A zero availability word marks a query that was not written, such as a pass that did not run.
  // Otherwise ticks become milliseconds: 250000 ticks of 10 ns give 2.5.
  if (start[1] == 0 || stop[1] == 0 || stop[0] < start[0])
    return -1.0;
  return static_cast<double>(stop[0] - start[0]) * nanosecondsPerTick * 1e-6;
}

void PassTimer::startFrame(FrameContext& frame, const GpuIdle&) {
  if (!pool)
    return;
  std::ranges::fill(lastFrame, -1.0);
  if (recorded) {
    // Per query: the timestamp and its availability.
    std::array<uint64_t, kQueryCount * 2> results{};
    // There is no wait flag, so unwritten queries do not block; they read as unavailable.
    vkGetQueryPoolResults(device->getHandle(), *pool, 0, kQueryCount, sizeof(results), results.data(),
                          2 * sizeof(uint64_t), VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WITH_AVAILABILITY_BIT);
    lastTotal = millisecondsBetween(&results[0], &results[2]);
    // Still the flag of the frame being read; it is replaced only further down.
    lastTimed = timingPasses;
    for (size_t pass = 0; lastTimed && pass < names.size(); ++pass) {
      // Each query takes two words, so pass 1 has queries 4 and 5 and starts at word 8.
      const size_t first = (kFrameQueries + pass * 2) * 2;
      lastFrame[pass] = millisecondsBetween(&results[first], &results[first + 2]);
      if (lastFrame[pass] < 0.0)
        continue;
      sums[pass] += lastFrame[pass];
      ++counts[pass];
    }
  }
  // An interval of 4 times frames 0, 4, 8 and so on.
  timingPasses = passInterval != 0 && frameCount % passInterval == 0;
  ++frameCount;
  vkCmdResetQueryPool(frame.commandBuffer, *pool, 0, kQueryCount);
  vkCmdWriteTimestamp2(frame.commandBuffer, VK_PIPELINE_STAGE_2_TOP_OF_PIPE_BIT, *pool, 0);
  recorded = true;
}

void PassTimer::finishFrame(FrameContext& frame) const {
  if (!pool)
    return;
  vkCmdWriteTimestamp2(frame.commandBuffer, VK_PIPELINE_STAGE_2_BOTTOM_OF_PIPE_BIT, *pool, 1);
  ++frame.drains;
}

void PassTimer::begin(FrameContext& frame, Pass pass) const {
  if (pool && timingPasses)
    vkCmdWriteTimestamp2(frame.commandBuffer, VK_PIPELINE_STAGE_2_TOP_OF_PIPE_BIT, *pool, kFrameQueries + pass * 2);
}

void PassTimer::end(FrameContext& frame, Pass pass) const {
  if (!pool || !timingPasses)
    return;
  vkCmdWriteTimestamp2(frame.commandBuffer, VK_PIPELINE_STAGE_2_BOTTOM_OF_PIPE_BIT, *pool,
                       kFrameQueries + pass * 2 + 1);
  ++frame.drains;
}

double PassTimer::meanMilliseconds(Pass pass) const {
  // The slot is not range-checked; it must come from addPass.
  return counts[pass] == 0 ? 0.0 : sums[pass] / static_cast<double>(counts[pass]);
}

std::string PassTimer::summary() const {
  std::string text;
  for (Pass pass = 0; pass < names.size(); ++pass) {
    text += fmt::format("{}{} {:.2f} ms ({} frames)", pass == 0 ? "" : ", ", names[pass], meanMilliseconds(pass),
                        counts[pass]);
  }
  return text;
}

} // namespace orvo::rhi
