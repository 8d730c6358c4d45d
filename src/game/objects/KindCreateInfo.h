#pragma once

#include "framework/GameObjectCreateInfo.h"

#include <memory>

namespace orvo {

// The creation record of a race object kind that carries its own name and kind tag (T::kName,
// T::kKind), drawn with the given mesh and pipeline.
template <class T>
GameObjectCreateInfo kindCreateInfo(std::shared_ptr<rhi::Pipeline> pipeline, std::shared_ptr<Geometry> mesh) {
  GameObjectCreateInfo info;
  info.pipeline = std::move(pipeline);
  info.mesh = std::move(mesh);
  info.name = T::kName;
  info.kind = T::kKind;
  return info;
}

} // namespace orvo
