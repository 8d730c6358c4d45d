/*
 * Moves a replay's time by elapsed time, steps and jumps; seek holds it within the lap for steps
 * and changed durations too.
 */
#include "ReplayClock.h"

#include <algorithm>

namespace orvo {

void ReplayClock::advance(float realSeconds) {
  if (!playing)
    return;
  time = std::min(time + realSeconds * rate, duration);
  if (time >= duration)
    playing = false;
}

void ReplayClock::play() {
  if (time >= duration)
    time = 0.0f;
  playing = true;
}

void ReplayClock::togglePlay() {
  if (playing)
    pause();
  else
    play();
}

void ReplayClock::seek(float to) {
  time = std::clamp(to, 0.0f, duration);
}

void ReplayClock::step(int frames, float interval) {
  playing = false;
  seek(time + static_cast<float>(frames) * interval);
}

void ReplayClock::setRate(float newRate) {
  rate = std::clamp(newRate, kSlowest, kFastest);
}

void ReplayClock::setDuration(float seconds) {
  duration = std::max(seconds, 0.0f);
  // A shorter lap pulls the time back: at 80 s, a new duration of 60 s leaves it at 60 s.
  seek(time);
}

} // namespace orvo
