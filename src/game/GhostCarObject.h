#pragma once

#include "LapTrace.h"
#include "render/RaceObject.h"

#include <optional>
#include <vector>

namespace orvo {

// The reference lap's car: the car's body and wheels, drawn see-through with the ghost pipeline at
// a pose of the recorded lap. It takes no part in the physics; a hidden ghost draws nothing.
class GhostCarObject : public RaceObject {
public:
  static constexpr const char* kName = "Ghost Car";

  // Each part is drawn with its own mesh and look. Their models share the car's model space, so
  // one transform places them all.
  GhostCarObject(const GameObjectCreateInfo& info, std::vector<const RaceObject*> carParts);

  // Shown at the pose, or hidden when there is none.
  void place(const std::optional<CarPose>& pose);
  bool isShown() const { return shown; }

  ObjectLook look() const override { return parts.front()->look(); }
  void onRender(FrameContext& frame) override;

private:
  std::vector<const RaceObject*> parts;
  bool shown = false;
};

} // namespace orvo
