/*
 * Times consecutive phases with the steady clock, which never jumps back when the system time is
 * changed.
 */
#include "StartupPhases.h"

#include <fmt/format.h>

namespace orvo {

StartupPhases::StartupPhases() : phaseStart(std::chrono::steady_clock::now()) {}

void StartupPhases::mark(std::string name) {
  const auto now = std::chrono::steady_clock::now();
  ended.push_back({std::move(name), std::chrono::duration<double>(now - phaseStart).count()});
  // Reuses the instant read above, so no time is lost between phases and totalSeconds runs up to
  // the last mark.
  phaseStart = now;
}

double StartupPhases::totalSeconds() const {
  double total = 0.0;
  for (const Phase& phase : ended)
    total += phase.seconds;
  return total;
}

std::string StartupPhases::summary() const {
  std::string text;
  // The text is still empty only for the first phase, which therefore gets no comma.
  for (const Phase& phase : ended)
    text += fmt::format("{}{} {:.2f} s", text.empty() ? "" : ", ", phase.name, phase.seconds);
  return text;
}

} // namespace orvo
