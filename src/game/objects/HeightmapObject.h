#pragma once

#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

namespace orvo {

// The game object of the mountains of the 16-bit height map.
class HeightmapObject : public RaceObject {
public:
  using RaceObject::RaceObject;

  // Switches between the filled and the wire-frame terrain pipelines.
  void setPipeline(std::shared_ptr<rhi::Pipeline> terrainPipeline) { pipeline = std::move(terrainPipeline); }
  ObjectLook look() const override { return {kGrey, {0.6f, 1.0f, 0.01f, 1.0f}, slotIndex(kMountainTerrainKind.slot)}; }

  // Coarser tessellation: each split edge aims for this many pixels of a view 1000 high (0 keeps
  // the terrain shaders' own detail). Sent in the block's reserved field.
  void setEdgePixels(int32_t pixels) { edgePixels = pixels; }
  ObjectPushConstants pushConstants() const override {
    ObjectPushConstants block = RaceObject::pushConstants();
    block.reserved = edgePixels;
    return block;
  }

private:
  int32_t edgePixels = 0;
};

} // namespace orvo
