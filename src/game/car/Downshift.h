#pragma once

#include "Engine.h"
#include "Gearbox.h"

#include <optional>

namespace orvo {

// What shifting down now would do: the gear it engages, the engine speed the wheels would force on
// the engine there (before the limiter holds it), and whether that speed destroys the engine.
struct DownshiftOutlook {
  int gear = 0;
  float rpm = 0.0f;
  bool destroysEngine = false;
};

// None where no lower gear drives the engine (neutral and first; neutral frees it) or the engine is
// already destroyed.
std::optional<DownshiftOutlook> downshiftOutlook(float rearWheelSpeed, const Gearbox& gearbox, const Engine& engine);

} // namespace orvo
