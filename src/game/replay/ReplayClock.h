#pragma once

namespace orvo {

// Where a replay is in its lap: it plays at a rate of 1/4 to 4 times real time, pauses, is moved
// along the timeline and steps a frame at a time while paused. At the end it pauses; playing from
// the end starts the lap again.
class ReplayClock {
public:
  static constexpr float kSlowest = 0.25f;
  static constexpr float kFastest = 4.0f;

  explicit ReplayClock(float seconds = 0.0f) : duration(seconds) {}

  // The real time since the last frame moves the replay on by that times the rate.
  void advance(float realSeconds);
  void play();
  void pause() { playing = false; }
  void togglePlay();
  // To `time`, held within the lap.
  void seek(float time);
  // Pauses, and moves by `frames` of the given interval (backwards for a negative count).
  void step(int frames, float interval);
  // The rate, held within kSlowest and kFastest.
  void setRate(float rate);
  // Twice or half the rate, within the limits.
  void faster() { setRate(rate * 2.0f); }
  void slower() { setRate(rate * 0.5f); }
  // A lap of another length: the time is held within it.
  void setDuration(float seconds);

  float getTime() const { return time; }
  float getDuration() const { return duration; }
  float getRate() const { return rate; }
  bool isPlaying() const { return playing; }

private:
  float duration;
  float time = 0.0f;
  float rate = 1.0f;
  bool playing = false;
};

} // namespace orvo
