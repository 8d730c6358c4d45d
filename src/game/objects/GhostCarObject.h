#pragma once

#include "game/laps/LapTrace.h"
#include "game/render/RaceObject.h"

#include <optional>
#include <vector>

namespace orvo {

// The reference lap's car: the car's body and wheels, drawn see-through with the ghost pipeline at
// a pose of the recorded lap. It takes no part in the physics; a hidden ghost draws nothing.
class GhostCarObject : public RaceObject {
public:
  static constexpr const char* kName = "Ghost Car";
  // Closer to the player's car than this, the ghost would fill the view from the cockpit with its
  // see-through body, so it is not drawn.
  static constexpr float kHiddenWithin = 7.0f;

  // Each part is drawn with its own mesh and look. Their models share the car's model space, so
  // one transform places them all.
  GhostCarObject(const GameObjectCreateInfo& info, std::vector<const RaceObject*> carParts);

  // Shown at the pose, or hidden when there is none.
  void place(const std::optional<Pose>& pose);
  bool isShown() const { return shown; }

  ObjectLook look() const override { return parts.front()->look(); }
  void onRender(FrameContext& frame) override;

  // The ghost's pose unless it is too close to the player's car to be drawn.
  static std::optional<Pose> visiblePose(const std::optional<Pose>& ghost, const glm::vec3& playerCar);

private:
  std::vector<const RaceObject*> parts;
  bool shown = false;
};

} // namespace orvo
