/*
 * Turns parameter snapshots into one mono stream, a block at a time. render hands a block's events
 * to the voices first, then calls mix once per sample with a fraction that walks from the last
 * block's parameters to the new ones. Voices, filters and gains carry their state from sample to
 * sample, so blocks must be rendered in playing order. renderTrack does the same over a list of
 * blocks with a synthesiser of its own.
 */
#include "RaceSynth.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr float kPauseFadeSeconds = 0.4f;
constexpr float kResumeFadeSeconds = 0.01f;
// The chase view hears the engine quieter, duller and with more of the valley's echo.
constexpr float kChaseEngineGain = 0.55f;
constexpr float kChaseCutoff = 2200.0f;
constexpr float kCockpitEcho = 0.12f;
constexpr float kChaseEcho = 0.45f;

} // namespace

void RaceSynth::render(const SoundParameters& parameters, std::span<float> out) {
  // The first block has no predecessor to glide from, so it starts at its own values. Without this
  // it would slide away from the SoundParameters defaults, such as 2000 rpm.
  if (!started) {
    last = parameters;
    volume.reset(parameters.volume);
    cockpit.reset(parameters.listener == Listener::Cockpit ? 1.0f : 0.0f);
    pauseGain = parameters.paused ? 0.0f : 1.0f;
    started = true;
  }
  engine.beginBlock(parameters.gear, parameters.engineFailed);
  if (parameters.impactSpeed > 0.0f)
    impacts.thump(parameters.impactSpeed);
  for (int board = 0; board < parameters.boardsSmashed; ++board)
    impacts.crack();

  const float count = static_cast<float>(out.size());
  // The fraction ends at exactly 1: four samples get 0.25, 0.5, 0.75 and 1, and the next block
  // carries on from there without a repeat.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = mix(last, parameters, static_cast<float>(i + 1) / count);
  last = parameters;
}

float RaceSynth::mix(const SoundParameters& from, const SoundParameters& to, float t) {
  const float rpm = std::lerp(from.rpm, to.rpm, t);
  const float throttle = std::lerp(from.throttle, to.throttle, t);
  const float speed = std::lerp(from.speed, to.speed, t);
  const float slip = std::lerp(from.slip, to.slip, t);

  const float engineSample = engine.next(rpm, throttle);
  const float near = cockpit.next(to.listener == Listener::Cockpit ? 1.0f : 0.0f);
  // The filter runs in the cockpit view too, so its state is current when the view changes.
  const float dull = distance.next(engineSample, kChaseCutoff);
  const float heard = std::lerp(kChaseEngineGain * dull, engineSample, near);
  const float echoed = echo.next(std::lerp(dull, engineSample, near) * std::lerp(kChaseEcho, kCockpitEcho, near));

  const float sample = heard + echoed + tyres.next(slip, speed, to.offAsphalt) + wind.next(speed) + impacts.next();

  const float pauseStep = 1.0f / (kPauseFadeSeconds * dsp::kSampleRate);
  pauseGain = std::clamp(pauseGain + (to.paused ? -pauseStep : pauseStep), 0.0f, 1.0f);
  resumeGain = std::min(resumeGain + 1.0f / (kResumeFadeSeconds * dsp::kSampleRate), 1.0f);
  const float gain = volume.next(to.volume) * pauseGain * resumeGain;
  // Soft limiting: a pile-up of loud sounds bends instead of clipping.
  return std::tanh(gain * sample);
}

std::vector<float> renderTrack(std::span<const SoundFrame> track) {
  size_t total = 0;
  for (const SoundFrame& frame : track)
    total += frame.samples;
  std::vector<float> sound(total);
  RaceSynth synth;
  size_t at = 0;
  for (const SoundFrame& frame : track) {
    synth.render(frame.parameters, std::span(sound).subspan(at, frame.samples));
    at += frame.samples;
  }
  return sound;
}

} // namespace orvo
