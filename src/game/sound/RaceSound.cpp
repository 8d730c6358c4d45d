#include "RaceSound.h"


#include <algorithm>
#include <chrono>

namespace orvo {

namespace {

constexpr int kSampleRate = static_cast<int>(dsp::kSampleRate);
constexpr size_t kQueueAheadSamples = static_cast<size_t>(RaceSound::kQueueAheadSeconds * dsp::kSampleRate);

} // namespace

RaceSound::RaceSound(std::shared_ptr<spdlog::logger> log, int volumePercent)
    : logger(std::move(log)), block(kQueueAheadSamples) {
  setVolume(volumePercent);
  if (auto opened = AudioOutput::open(kSampleRate)) {
    output = std::move(*opened);
    logger->info("Sound plays on {}", output->deviceName());
  } else {
    logger->warn("The race runs without sound: {}", opened.error());
  }
}

void RaceSound::setVolume(int percent) {
  volume = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

void RaceSound::toggleMute() {
  muted = !muted;
  logger->info("Sound is now {}", muted ? "MUTED" : "ON");
}

void RaceSound::update(const RaceState& race, View view) {
  readRace(race, view);
  if (output)
    topUp();
  else
    clearEvents();
}

void RaceSound::clearEvents() {
  parameters.impactSpeed = 0.0f;
  parameters.boardsSmashed = 0;
}

void RaceSound::readRace(const RaceState& race, View view) {
  const CarState& car = race.car;
  parameters.rpm = car.engineRpm * view.rate;
  parameters.throttle = car.controls.throttle;
  parameters.gear = car.gear;
  parameters.engineFailed = car.engineFailed;
  parameters.speed = car.speed;
  parameters.offAsphalt = race.lap.offTrack;
  parameters.listener = view.listener;
  parameters.paused = view.paused;
  parameters.volume = muted ? 0.0f : volume;
  parameters.slip = car.tyreSlip;
  // Hits wait for the next block of sound, however many frames pass before the device needs one.
  // Fewer hits than heard (a replay wound back, or opened) are no new hit.
  if (race.barrierHits > barrierHitsHeard)
    parameters.impactSpeed = std::max(parameters.impactSpeed, race.lastHitSpeed);
  parameters.boardsSmashed += std::max(race.boardsSmashed - boardsSmashedHeard, 0);
  barrierHitsHeard = race.barrierHits;
  boardsSmashedHeard = race.boardsSmashed;
}

void RaceSound::topUp() {
  const size_t queued = output->queuedSamples();
  if (queued >= kQueueAheadSamples)
    return;
  // The device played all there was (the window was minimised, or a frame took too long): start
  // again from silence rather than with a jump.
  if (queued == 0 && samplesMade > 0)
    synth.fadeIn();
  const std::span<float> samples = std::span(block).first(kQueueAheadSamples - queued);
  const auto start = std::chrono::steady_clock::now();
  synth.render(parameters, samples);
  cost.synthesisSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.soundSeconds += static_cast<double>(samples.size()) / dsp::kSampleRate;
  output->queue(samples);
  samplesMade += samples.size();
  clearEvents();
}

} // namespace orvo
