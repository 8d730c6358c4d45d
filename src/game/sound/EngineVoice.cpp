#include "EngineVoice.h"

#include "game/car/Engine.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Harmonic levels off and on the throttle: off it the tone is round, under load the upper
// harmonics come up and it turns hard.
constexpr std::array<float, 10> kSoftHarmonics{1.0f, 0.45f, 0.22f, 0.12f, 0.06f, 0.03f, 0.015f, 0.008f, 0.004f, 0.002f};
constexpr std::array<float, 10> kHardHarmonics{1.0f, 0.75f, 0.6f, 0.45f, 0.34f, 0.25f, 0.18f, 0.12f, 0.08f, 0.05f};
// Fixed phase offsets (in turns) keep the harmonics from lining up into a buzz.
constexpr std::array<float, 10> kHarmonicOffsets{0.0f, 0.31f, 0.77f, 0.12f, 0.58f, 0.93f, 0.44f, 0.69f, 0.05f, 0.36f};

std::array<float, 10> offsetTable(float (*wave)(float)) {
  std::array<float, 10> table{};
  for (size_t k = 0; k < table.size(); ++k)
    table[k] = wave(dsp::kTwoPi * kHarmonicOffsets[k]);
  return table;
}
const std::array<float, 10> kOffsetSin = offsetTable([](float a) { return std::sin(a); });
const std::array<float, 10> kOffsetCos = offsetTable([](float a) { return std::cos(a); });
// Harmonics fade out between these frequencies, so none folds back below the sample rate's half.
constexpr float kBandTop = 9000.0f;
constexpr float kBandFade = 6000.0f;

constexpr float kShiftDepth = 0.65f;
constexpr float kShiftRecoverySeconds = 0.12f;
// The limiter cuts the ignition this many times a second for this share of each cycle.
constexpr float kLimiterRate = 16.0f;
constexpr float kLimiterCutShare = 0.4f;
constexpr float kLimiterPitchDip = 0.015f;
constexpr float kDeathSeconds = 0.35f;
constexpr float kRepairSeconds = 0.15f;
constexpr float kRattleSeconds = 1.6f;
constexpr std::array<float, 3> kRattleFrequencies{620.0f, 2200.0f, 3500.0f};

float bandGain(float frequency) {
  return std::clamp((kBandTop - frequency) / (kBandTop - kBandFade), 0.0f, 1.0f);
}

float decay(float seconds) {
  return std::exp(-1.0f / (seconds * dsp::kSampleRate));
}

const float kShiftRecovery = decay(kShiftRecoverySeconds);
const float kDeath = decay(kDeathSeconds);
const float kDeathFade = decay(kDeathSeconds * 0.6f);
const float kPopFade = decay(0.005f);
const float kBangFade = decay(0.12f);
const float kThumpFade = decay(0.25f);
const float kRepair = dsp::onePoleCoefficient(kRepairSeconds);

} // namespace

void EngineVoice::beginBlock(int newGear, bool nowFailed) {
  if (started && newGear != gear)
    shiftDip = 1.0f;
  if (started && nowFailed && !failed) {
    dyingRpm = rpmGlide.get();
    bang = 1.0f;
    thump = 1.0f;
    rattleSeconds = kRattleSeconds;
  }
  if (!nowFailed && (failed || !started))
    rpmGlide.reset(Engine::kIdleRpm);
  if (!started && nowFailed)
    life = 0.0f;
  started = true;
  gear = newGear;
  failed = nowFailed;
}

void EngineVoice::startCycle() {
  // Every firing a little louder or softer and a hair early or late: the roughness of a real
  // engine, strongest at idle.
  const float idleShare = std::clamp(1.0f - rpmGlide.get() / Engine::kLimiterRpm, 0.0f, 1.0f);
  const float roughness = 0.05f + 0.12f * idleShare;
  cycleLevelFrom = cycleLevelTo;
  cycleLevelTo = 1.0f + roughness * noise.next();
  cycleDetune = 1.0f + 0.004f * noise.next();
}

float EngineVoice::next(float rpm, float throttle) {
  float sample = blowUp();
  if (failed) {
    dyingRpm *= kDeath;
    life *= kDeathFade;
  } else {
    life += (1.0f - life) * kRepair;
  }
  if (life > 1e-5f)
    sample += life * running(failed ? dyingRpm : rpm, failed ? 0.0f : throttle);
  return sample;
}

float EngineVoice::running(float rpm, float throttle) {
  const float speed = rpmGlide.next(rpm);
  const bool onLimiter = !failed && rpm >= Engine::kLimiterRpm - 5.0f && throttle > 0.5f;
  const float cut = limiterCut.next(onLimiter && limiterPhase.next(kLimiterRate) < kLimiterCutShare ? 1.0f : 0.0f);
  const float loadNow = load.next(throttle) * (1.0f - cut);

  shiftDip *= kShiftRecovery;
  const float shift = shiftGain.next(1.0f - kShiftDepth * shiftDip);

  const float frequency = EngineVoice::firingFrequency(speed) * (1.0f - kLimiterPitchDip * cut) * cycleDetune;
  cyclePhase += frequency / dsp::kSampleRate;
  if (cyclePhase >= 1.0) {
    cyclePhase -= 1.0;
    startCycle();
  }
  const float phase = static_cast<float>(cyclePhase);

  // Harmonic k's angle grows by the fundamental's in turn (angle addition), and its fixed offset is
  // added the same way: two sines and cosines a sample instead of one per harmonic.
  const float angle = dsp::kTwoPi * phase;
  const float stepSin = std::sin(angle);
  const float stepCos = std::cos(angle);
  float harmonicSin = stepSin;
  float harmonicCos = stepCos;
  float tone = 0.0f;
  float weight = 0.0f;
  for (size_t k = 0; k < kHarmonics; ++k) {
    const float level =
        std::lerp(kSoftHarmonics[k], kHardHarmonics[k], loadNow) * bandGain(frequency * static_cast<float>(k + 1));
    tone += level * (harmonicSin * kOffsetCos[k] + harmonicCos * kOffsetSin[k]);
    weight += level;
    const float nextSin = harmonicSin * stepCos + harmonicCos * stepSin;
    harmonicCos = harmonicCos * stepCos - harmonicSin * stepSin;
    harmonicSin = nextSin;
  }
  tone /= std::max(weight, 1.0f) * 0.5f;

  // Exhaust noise in bursts, one per firing.
  const float swell = 0.5f + 0.5f * stepCos;
  const float pulse = swell * swell * swell;
  const float exhaustCutoff = 600.0f + 1800.0f * loadNow;
  const float rush = exhaustFilter[1].next(exhaustFilter[0].next(noise.next(), exhaustCutoff), exhaustCutoff);
  const float exhaust = rush * pulse * (1.5f + 2.0f * loadNow);

  // Off the throttle at speed, unburnt fuel pops in the exhaust now and then.
  const float overrun =
      std::clamp(1.0f - loadNow / 0.15f, 0.0f, 1.0f) * std::clamp((speed - 3500.0f) / 2000.0f, 0.0f, 1.0f);
  if (noise.unit() < overrun * 7.0f * (speed / Engine::kLimiterRpm) / dsp::kSampleRate)
    crackleTarget = 0.5f + 0.5f * noise.unit();
  crackleTarget *= kPopFade;
  const float pops = crackleFilter.next(noise.next(), 3000.0f) * crackle.next(crackleTarget) * 2.5f;

  const float cycleLevel = std::lerp(cycleLevelFrom, cycleLevelTo, phase);
  const float drive = 1.0f + 2.0f * loadNow;
  float engine = std::tanh(drive * cycleLevel * (0.8f * tone + exhaust)) / std::tanh(drive);
  const float toneCutoff = 1500.0f + 3000.0f * loadNow;
  engine = toneFilter[1].next(toneFilter[0].next(engine, toneCutoff), toneCutoff) + pops;

  const float loudness = (0.45f + 0.55f * loadNow) * (0.75f + 0.25f * speed / Engine::kLimiterRpm);
  return 0.35f * engine * loudness * shift * (1.0f - 0.75f * cut);
}

float EngineVoice::blowUp() {
  if (bang < 1e-5f && rattleSeconds <= 0.0f)
    return 0.0f;
  float sample = 0.0f;
  bang *= kBangFade;
  thump *= kThumpFade;
  sample += 1.2f * bang * bangFilter.next(noise.next(), 1200.0f);
  sample += 0.9f * thump * std::sin(dsp::kTwoPi * thumpPhase.next(50.0f));
  if (rattleSeconds > 0.0f) {
    // Loose parts knocking, ever more seldom as the engine stops turning.
    const float share = rattleSeconds / kRattleSeconds;
    rattleSeconds -= 1.0f / dsp::kSampleRate;
    const float knock = noise.unit() < 45.0f * share / dsp::kSampleRate ? (0.5f + noise.unit()) * 40.0f : 0.0f;
    for (size_t i = 0; i < rattleBodies.size(); ++i)
      sample += 0.02f * share * rattleBodies[i].next(knock, kRattleFrequencies[i], 0.03f).bandPass;
  }
  return sample;
}

} // namespace orvo
