/*
 * Renders short made-up drives through the race synthesiser and measures the samples: their pitch,
 * level, energy in a band of frequencies and largest step from one to the next. A test fills in
 * SoundParameters, `held` or `track` spreads them over frames, renderTrack turns the frames into
 * samples, and `window` picks the stretch to measure. Steady sounds are measured from half a
 * second in, once the start has settled. Loudness and brightness are compared as ratios between
 * renders, so those checks do not depend on one absolute level. The tests share no changing state.
 */
#include "FiringFrequency.h"
#include "SoundAnalysis.h"
#include "game/car/Engine.h"
#include "game/sound/RaceSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace orvo {
namespace {

// A double, so that dividing a sample count by it in `track` gives fractions of a second;
// whole-number division would leave every frame of the first second at time 0.
constexpr double kRate = dsp::kSampleRate;
// Parameters arrive once a frame, at 60 frames a second.
constexpr size_t kFrameSamples = 800;

// Fields not set here keep the defaults of SoundParameters, so a test adds only what it examines.
SoundParameters engineAt(float rpm, float throttle, int gear = 3) {
  SoundParameters parameters;
  parameters.rpm = rpm;
  parameters.throttle = throttle;
  parameters.gear = gear;
  return parameters;
}

// A car standing with its engine dead: only what the test adds is heard.
SoundParameters quietCar() {
  // The engine has failed from the first frame on, so the track holds no change from running to
  // failed, which is what sets off the bang.
  SoundParameters parameters;
  parameters.rpm = 0.0f;
  parameters.engineFailed = true;
  return parameters;
}

// The parameters held for this long, or changed frame by frame by `change` (frame index, seconds).
std::vector<SoundFrame> track(double seconds, const std::function<SoundParameters(int, double)>& change) {
  std::vector<SoundFrame> frames;
  // A part of a frame at the end is dropped: 1.0 s gives 60 frames, and 0.99 s gives 59. `change`
  // runs once a frame and in order, so a caller may carry state from one call to the next.
  const int count = static_cast<int>(seconds * kRate / kFrameSamples);
  for (int frame = 0; frame < count; ++frame)
    frames.push_back({change(frame, frame * kFrameSamples / kRate), kFrameSamples});
  return frames;
}
std::vector<SoundFrame> held(const SoundParameters& parameters, double seconds) {
  return track(seconds, [&](int, double) { return parameters; });
}

// The samples from `from` seconds on, for `length` seconds.
std::span<const float> window(const std::vector<float>& sound, double from, double length) {
  // The stretch must lie within the rendered sound, as subspan does not check it. A track of 1.0 s
  // just holds a window from 0.5 s lasting 0.5 s.
  return std::span(sound).subspan(static_cast<size_t>(from * kRate), static_cast<size_t>(length * kRate));
}

const float kRevTable[] = {Engine::kIdleRpm,   2600.0f, 3500.0f, 4500.0f, 5500.0f, 6500.0f, 7500.0f, 8500.0f,
                           Engine::kLimiterRpm};

using test::firingHz;

TEST(RaceSynth, EnginePitchFollowsTheRevsFromIdleToTheLimiter) {
  // One search range serves all the revs, so a pitch an octave out can still be found and fail. At
  // 4500 rpm the engine should sound at 300 Hz; 600 Hz is inside the range but far outside the 2%
  // allowed.
  const double lowest = firingHz(Engine::kIdleRpm) * 0.7;
  const double highest = firingHz(Engine::kLimiterRpm) * 1.3;
  for (const float rpm : kRevTable) {
    for (const float throttle : {0.0f, 1.0f}) {
      const std::vector<float> sound = renderTrack(held(engineAt(rpm, throttle), 1.0));
      const auto pitch = sound::fundamental(window(sound, 0.5, 0.5), kRate, lowest, highest);
      ASSERT_TRUE(pitch) << rpm;
      const double expected = firingHz(rpm);
      EXPECT_NEAR(*pitch / expected, 1.0, 0.02) << rpm << " rpm, throttle " << throttle << ": " << *pitch << " Hz";
    }
  }
}

TEST(RaceSynth, LouderAndHarderOnTheThrottleThanOffItAtTheSameRevs) {
  for (const float rpm : kRevTable) {
    const std::vector<float> on = renderTrack(held(engineAt(rpm, 1.0f), 1.0));
    const std::vector<float> off = renderTrack(held(engineAt(rpm, 0.0f), 1.0));
    const auto onWindow = window(on, 0.5, 0.5);
    const auto offWindow = window(off, 0.5, 0.5);
    EXPECT_GT(sound::rms(onWindow), 1.5 * sound::rms(offWindow)) << rpm;
    // Harder: more of the sound lies in the upper harmonics.
    const double onShare =
        sound::bandEnergy(onWindow, kRate, 1500.0, 6000.0) / sound::bandEnergy(onWindow, kRate, 0.0, 24000.0);
    // Dividing by the energy of the whole band takes loudness out of the comparison, so being
    // louder on the throttle does not count as being harder.
    const double offShare =
        sound::bandEnergy(offWindow, kRate, 1500.0, 6000.0) / sound::bandEnergy(offWindow, kRate, 0.0, 24000.0);
    EXPECT_GT(onShare, offShare) << rpm;
  }
}

TEST(RaceSynth, NoClickOverAFastRevSweepOrGearChanges) {
  // The largest steps the engine makes by itself, held steady anywhere from idle to the limiter.
  float steadyStep = 0.0f;
  // The peak is kept only to show, below, that the bound on steps is tight enough to catch a
  // click.
  float steadyPeak = 0.0f;
  for (const float rpm : kRevTable) {
    for (const float throttle : {0.0f, 1.0f}) {
      const std::vector<float> sound = renderTrack(held(engineAt(rpm, throttle), 0.6));
      const auto settled = window(sound, 0.1, 0.5);
      steadyStep = std::max(steadyStep, sound::largestStep(settled));
      for (const float sample : settled)
        steadyPeak = std::max(steadyPeak, std::abs(sample));
    }
  }
  // A click (a jump in the waveform or its level) breaks this bound; it sits well under the
  // waveform's own swing, which a jump of phase or level would be a good part of.
  const float clickBound = 1.25f * steadyStep;
  // Twice the peak is the full swing, and the bound must stay under half of it. With a peak of 0.4
  // the swing is 0.8, so the bound must be below 0.4.
  ASSERT_LT(clickBound, 0.5f * 2.0f * steadyPeak);

  // Idle to the limiter and back in half a second each way, the throttle flicking on and off.
  const auto sweep = renderTrack(track(1.0, [](int frame, double t) {
    // Rises from 0 to 1 at half a second and falls again: 0.5 at 0.25 s and at 0.75 s. The
    // throttle changes every six frames, a tenth of a second.
    const double share = t < 0.5 ? t / 0.5 : (1.0 - t) / 0.5;
    return engineAt(static_cast<float>(Engine::kIdleRpm + share * (Engine::kLimiterRpm - Engine::kIdleRpm)),
                    frame % 12 < 6 ? 1.0f : 0.0f);
  }));
  // The first frame is left out, since the sound starts there from silence and the bound comes
  // from settled sound.
  EXPECT_LT(sound::largestStep(std::span(sweep).subspan(kFrameSamples)), clickBound);

  // Flat out through the gears: at the limiter each upshift drops the revs by the ratio's step,
  // and the engine dips for the shift.
  const float ratios[] = {2.8f, 2.1f, 1.5f, 1.0f, 0.7f};
  float rpm = 5000.0f;
  int gear = 1;
  // Revs and gear are captured by reference and carry over from frame to frame, so `gear` holds
  // the last gear reached once the track is built.
  const auto shifts = renderTrack(track(3.0, [&](int, double) {
    rpm += 150.0f;
    if (rpm >= Engine::kLimiterRpm && gear < 5) {
      // `gear` counts from 1 and the table from 0, so before the increment ratios[gear] is the
      // next gear. From first to second the revs fall to 2.1 / 2.8 = 0.75 of the limiter. The test
      // for gear < 5 keeps the index inside the table.
      rpm = Engine::kLimiterRpm * ratios[gear] / ratios[gear - 1];
      ++gear;
    }
    // In fifth no shift brings the revs down and `rpm` goes on growing, so it is capped at the
    // limiter.
    return engineAt(std::min(rpm, Engine::kLimiterRpm), 1.0f, gear);
  }));
  EXPECT_EQ(gear, 5) << "the track should shift through the gears";
  EXPECT_LT(sound::largestStep(std::span(shifts).subspan(kFrameSamples)), clickBound);
}

TEST(RaceSynth, SquealsOnlyAboveTheSlipThresholdAndRisesWithTheSlide) {
  const auto withSlip = [](float slip) {
    SoundParameters parameters = quietCar();
    parameters.speed = 20.0f;
    parameters.slip = slip;
    return renderTrack(held(parameters, 1.0));
  };
  // Compared sample for sample with slips below 1, so grip must add nothing at all to the sound.
  // This relies on equal tracks rendering equally.
  const std::vector<float> gripping = withSlip(0.0f);
  for (const float slip : {0.5f, 0.95f})
    EXPECT_EQ(withSlip(slip), gripping) << slip << " is within the tyres' grip";

  const auto squeal = [&](const std::vector<float>& sound) {
    return sound::bandEnergy(window(sound, 0.5, 0.5), kRate, 800.0, 1800.0);
  };
  // The baseline is the same car at the same speed without slip, so only the squeal can raise the
  // band. Each step must more than double the last, which puts a slip of 1.6 over 8 times the
  // baseline.
  double last = squeal(gripping);
  for (const float slip : {1.1f, 1.3f, 1.6f}) {
    const double now = squeal(withSlip(slip));
    EXPECT_GT(now, 2.0 * last) << slip;
    last = now;
  }
}

TEST(RaceSynth, TyresAreSilentRollingStraightAndRumbleOffTheAsphalt) {
  // The voice is stepped by itself because a rendered car at speed also has wind, which would rule
  // out a check for exact zeros.
  TyreVoice tyres;
  for (int i = 0; i < 48000; ++i)
    ASSERT_EQ(tyres.next(0.2f, 30.0f, false), 0.0f) << i;

  const auto rolling = [](bool offAsphalt) {
    SoundParameters parameters = quietCar();
    parameters.speed = 20.0f;
    parameters.offAsphalt = offAsphalt;
    return renderTrack(held(parameters, 1.0));
  };
  const auto low = [](const std::vector<float>& sound) {
    return sound::bandEnergy(window(sound, 0.5, 0.5), kRate, 20.0, 200.0);
  };
  EXPECT_GT(low(rolling(true)), 10.0 * low(rolling(false)));
}

TEST(RaceSynth, WindRisesWithSpeed) {
  // Starting from zero, the first speed need only be heard at all; each later one must be over 1.5
  // times the level before it.
  double last = 0.0;
  for (const float speed : {5.0f, 20.0f, 40.0f, 70.0f}) {
    SoundParameters parameters = quietCar();
    parameters.speed = speed;
    const double level = sound::rms(window(renderTrack(held(parameters, 1.0)), 0.5, 0.5));
    EXPECT_GT(level, 1.5 * last) << speed;
    last = level;
  }
}

TEST(RaceSynth, BarrierThumpGrowsWithTheImpactSpeedAndABoardCracks) {
  const auto hit = [](float impactSpeed, int boards) {
    return renderTrack(track(1.0, [&](int frame, double) {
      SoundParameters parameters = quietCar();
      // The hit is reported in a single frame, 10 / 60 = 0.167 s in. The window opens at 0.15 s,
      // one frame earlier, so it takes in the onset.
      if (frame == 10) {
        parameters.impactSpeed = impactSpeed;
        parameters.boardsSmashed = boards;
      }
      return parameters;
    }));
  };
  const auto energy = [](const std::vector<float>& sound, double from, double to) {
    return sound::bandEnergy(window(sound, 0.15, 0.5), kRate, from, to);
  };
  const std::vector<float> nothing = hit(0.0f, 0);
  EXPECT_LT(sound::rms(window(nothing, 0.15, 0.5)), 1e-4);
  double last = energy(nothing, 20.0, 400.0);
  for (const float speed : {3.0f, 10.0f, 25.0f}) {
    // The small constant keeps the check meaningful if the render without a hit has no energy at
    // all: a thump must still add some.
    const double now = energy(hit(speed, 0), 20.0, 400.0);
    EXPECT_GT(now, 1.5 * last + 1e-9) << speed << " m/s";
    last = now;
  }
  // A crack is bright where a thump is dull.
  const std::vector<float> crack = hit(0.0f, 1);
  const std::vector<float> thump = hit(10.0f, 0);
  EXPECT_GT(energy(crack, 1000.0, 6000.0) / energy(crack, 20.0, 400.0),
            10.0 * energy(thump, 1000.0, 6000.0) / energy(thump, 20.0, 400.0));
}

TEST(RaceSynth, DestroyedEngineBangsRattlesThenStaysSilentUntilRepaired) {
  const auto sound = renderTrack(track(5.0, [](int, double t) {
    if (t < 1.0)
      return engineAt(8000.0f, 1.0f, 2);
    SoundParameters parameters = engineAt(0.0f, 0.0f, 1);
    // Failed from 1.0 s up to 4.0 s, then repaired at idle revs.
    parameters.engineFailed = t < 4.0;
    if (!parameters.engineFailed)
      parameters.rpm = Engine::kIdleRpm;
    return parameters;
  }));
  const double running = sound::rms(window(sound, 0.5, 0.5));
  EXPECT_GT(sound::rms(window(sound, 1.0, 0.2)), running) << "no bang";
  // Still knocking a second after the bang, then silent.
  EXPECT_GT(sound::rms(window(sound, 2.0, 0.3)), 1e-3) << "no rattle";
  // This window ends at 4.0 s, exactly where the repair comes; a longer one would take in the
  // engine idling again.
  EXPECT_LT(sound::rms(window(sound, 3.2, 0.8)), 1e-4);
  // The reset repairs it and it idles again.
  EXPECT_GT(sound::rms(window(sound, 4.5, 0.5)), 0.2 * running);
}

TEST(RaceSynth, CockpitHearsTheEngineCloserAndBrighterThanTheChaseView) {
  const auto heard = [](Listener listener) {
    SoundParameters parameters = engineAt(6000.0f, 1.0f);
    parameters.listener = listener;
    return renderTrack(held(parameters, 1.0));
  };
  const auto cockpit = heard(Listener::Cockpit);
  const auto chase = heard(Listener::Chase);
  const auto share = [](const std::vector<float>& sound) {
    return sound::bandEnergy(window(sound, 0.5, 0.5), kRate, 2500.0, 8000.0) /
           sound::bandEnergy(window(sound, 0.5, 0.5), kRate, 0.0, 24000.0);
  };
  EXPECT_GT(sound::rms(window(cockpit, 0.5, 0.5)), 1.3 * sound::rms(window(chase, 0.5, 0.5)));
  EXPECT_GT(share(cockpit), 1.5 * share(chase));
}

TEST(RaceSynth, PauseFadesToSilenceAndResumeFadesBackIn) {
  const auto sound = renderTrack(track(3.0, [](int, double t) {
    SoundParameters parameters = engineAt(6000.0f, 1.0f);
    parameters.speed = 40.0f;
    // The windows below follow these times: the silent one ends at 2.0 s, just as the sound
    // resumes, and the next covers the first 0.05 s of the fade in.
    parameters.paused = t >= 1.0 && t < 2.0;
    return parameters;
  }));
  const double playing = sound::rms(window(sound, 0.5, 0.5));
  // A fade, not a cut: half-way through it the sound is still there.
  EXPECT_GT(sound::rms(window(sound, 1.1, 0.05)), 0.2 * playing);
  EXPECT_LT(sound::rms(window(sound, 1.5, 0.5)), 1e-5);
  EXPECT_LT(sound::rms(window(sound, 2.0, 0.05)), 0.5 * playing);
  EXPECT_GT(sound::rms(window(sound, 2.5, 0.5)), 0.8 * playing);
}

TEST(RaceSynth, VolumeScalesTheSoundAndZeroIsSilence) {
  const auto at = [](float volume) {
    SoundParameters parameters = engineAt(4000.0f, 0.0f);
    parameters.volume = volume;
    return sound::rms(window(renderTrack(held(parameters, 1.0)), 0.5, 0.5));
  };
  // Half the volume must give half the level, within 0.45 to 0.55. A volume applied twice would
  // give 0.25 and fail.
  EXPECT_NEAR(at(0.4f) / at(0.8f), 0.5, 0.05);
  EXPECT_LT(at(0.0f), 1e-6);
}

TEST(RaceSynth, SameTrackRendersTheSameSound) {
  // Equality is exact, so noise in the synthesiser must start from the same state in every render.
  const auto once = renderTrack(track(0.5, [](int frame, double) { return engineAt(3000.0f + 50.0f * frame, 0.7f); }));
  const auto again = renderTrack(track(0.5, [](int frame, double) { return engineAt(3000.0f + 50.0f * frame, 0.7f); }));
  EXPECT_EQ(once, again);
}

} // namespace
} // namespace orvo
