#pragma once

namespace orvo {

// Where the sound is heard from: the cockpit hears the engine close and dry, the chase view from a
// few metres back with the valley's echo.
enum class Listener { Cockpit, Chase };

// Everything the race's sound is made from at one moment. The synthesiser glides from one block of
// these to the next; the events say what happened since the block before.
struct SoundParameters {
  // Engine speed in revolutions per minute, 0 once the engine is destroyed.
  float rpm = 2000.0f;
  float throttle = 0.0f;
  // 0 is neutral; a change dips the engine for the shift.
  int gear = 0;
  bool engineFailed = false;
  // Car speed in metres per second.
  float speed = 0.0f;
  // How hard the tyres are pushed: the larger of sideways and driven acceleration as a share of
  // what they grip; they squeal above 1.
  float slip = 0.0f;
  // On the verges or the grass: the tyres rumble.
  bool offAsphalt = false;
  // Events: the speed into a barrier (metres per second, 0 for no hit) and foam boards smashed.
  float impactSpeed = 0.0f;
  int boardsSmashed = 0;

  Listener listener = Listener::Cockpit;
  // Everything fades out while paused and back in when the race resumes.
  bool paused = false;
  // Master volume 0..1, 0 while muted.
  float volume = 0.8f;
};

} // namespace orvo
