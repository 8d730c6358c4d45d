#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace orvo {

// The phases of start-up, each timed from the end of the one before; the first from the moment
// the record was made.
class StartupPhases {
public:
  struct Phase {
    std::string name;
    double seconds = 0.0;
  };

  StartupPhases();

  // Ends the phase running now under this name and starts the next.
  void mark(std::string name);

  const std::vector<Phase>& phases() const { return ended; }
  double totalSeconds() const;
  // "window and device 0.41 s, models 0.35 s, ..." for a log line.
  std::string summary() const;

private:
  std::chrono::steady_clock::time_point phaseStart;
  std::vector<Phase> ended;
};

} // namespace orvo
