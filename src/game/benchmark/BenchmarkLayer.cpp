/*
 * Runs a measured session of the game from the per-frame update and gathers the results into one
 * report. start has to come first, since the updates use the game pointer it sets. Each update
 * stores the figures of the frame before, then acts on the phase: it counts empty frames until the
 * floor is complete, and after that watches the lap timer until the laps are done or one takes too
 * long. takeReport then adds the facts that hold for the whole run and hands the report over.
 */
#include "BenchmarkLayer.h"

#include "ProcessMemory.h"
#include "framework/Application.h"
#include "game/GameLayer.h"

#include <imgui.h>

#include <utility>

namespace orvo {

void BenchmarkLayer::start(GameLayer& driven, int laps) {
  game = &driven;
  report.lapsAsked = laps;
  game->getView().setRaceDrawn(false);
  Application::get()->getPassTimer().setPassTimingInterval(kPassTimingInterval);
  report.passTimingInterval = kPassTimingInterval;
}

void BenchmarkLayer::onEvent(const SDL_Event&) {}

void BenchmarkLayer::onUpdate(float deltaSeconds) {
  // The figures read now are those of the frame before this one.
  if (framesRecorded)
    recordLastFrame();
  framesRecorded = true;
  if (phase == BenchmarkPhase::Floor) {
    // The first update records nothing, so the 200th floor frame is stored at the top of the 201st
    // update. The race starts there, after that frame has been labelled Floor, and lap following
    // begins one update later.
    if (floorFrames == kFloorFrames)
      startRace();
    return;
  }
  followLaps(deltaSeconds);
}

void BenchmarkLayer::recordLastFrame() {
  Application& application = *Application::get();
  const FrameTimes& times = application.getLastFrameTimes();
  report.frames.push_back({.phase = phase,
                           .frame = times.frame,
                           .update = times.update,
                           .record = times.record,
                           .gpu = application.getPassTimer().lastFrameMilliseconds(),
                           // What the car reports, not what the sound was fed: the sound is measured against it.
                           .rpm = game->getRace().getState().car.engineRpm,
                           .soundSample = game->getSound().getSamplesMade(),
                           // Not drawn again since the frame timed.
                           .renderScale = game->getView().getRenderer().getRenderScale(),
                           .gpuFrame = application.getPassTimer().lastFrameTotalMilliseconds(),
                           .passesTimed = application.getPassTimer().lastFrameTimedPasses(),
                           .drains = times.drains});
  if (phase == BenchmarkPhase::Floor)
    ++floorFrames;
}

void BenchmarkLayer::startRace() {
  phase = BenchmarkPhase::Race;
  game->getView().setRaceDrawn(true);
  game->getSession().engageAutopilot(false);
  // The baseline for followLaps: only passes beyond this count are treated as new.
  linePasses = game->getRace().getLapTimer().getLinePasses();
}

void BenchmarkLayer::followLaps(float deltaSeconds) {
  const LapTimer& timer = game->getRace().getLapTimer();
  raceSeconds += deltaSeconds;
  if (timer.getLinePasses() > linePasses) {
    // The first pass starts the clock; every later one ends a lap.
    if (linePasses > 0 || timer.getLinePasses() > 1) {
      // lapRunningClean still holds the previous frame's value here, so it judges the lap that
      // just ended. Going from 0 passes to 1 adds no entry; going from 1 to 2 adds the first lap.
      report.laps.push_back({.valid = lapRunningClean,
                             .seconds = lapRunningClean ? timer.getLastLapTime() : 0.0f,
                             .residentMebibytes = residentMebibytes()});
    }
    linePasses = timer.getLinePasses();
    // Restarting at each pass makes the time limit apply to one lap at a time, and also to the run
    // up to the first pass.
    raceSeconds = 0.0f;
  }
  lapRunningClean = timer.isLapTimerRunning() && timer.isLapValid();
  // A run given up on time holds fewer laps than were asked for, so succeeded() returns false for
  // it.
  if (std::cmp_greater_equal(report.laps.size(), report.lapsAsked) || raceSeconds > kLongestLapSeconds)
    Application::get()->quit();
}

void BenchmarkLayer::onRender(FrameContext&) {}

void BenchmarkLayer::onImGui() {
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  // The pivot of (0.5, 0) puts the window's top centre at this point, which keeps it centred as
  // its text changes width.
  ImGui::SetNextWindowPos(ImVec2(viewport.WorkPos.x + viewport.WorkSize.x * 0.5f, viewport.WorkPos.y + 10.0f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.0f));
  ImGui::Begin("Benchmark", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing);
  if (phase == BenchmarkPhase::Floor)
    ImGui::Text("BENCHMARK: empty frames %zu / %zu", floorFrames, kFloorFrames);
  else
    ImGui::Text("BENCHMARK: lap %zu of %d", report.laps.size() + 1, report.lapsAsked);
  ImGui::End();
}

BenchmarkReport BenchmarkLayer::takeReport() {
  Application& application = *Application::get();
  report.device = application.getContext()->getDevice()->getName();
  report.quality = std::string(qualityName(game->getView().getQuality()));
  const VkExtent2D extent = application.getContext()->getSwapchain().getExtent();
  report.width = extent.width;
  report.height = extent.height;
  report.startup = application.getStartupPhases().phases();
  report.passNames = application.getPassTimer().passNames();
  report.peakResidentMebibytes = peakResidentMebibytes();
  const RaceSound& sound = game->getSound();
  report.sound = {.device = sound.hasDevice(),
                  .synthesisSeconds = sound.getCost().synthesisSeconds,
                  .soundSeconds = sound.getCost().soundSeconds};
  // The move empties the member, so the report can be taken once. A plain return of a member would
  // copy every frame sample.
  return std::move(report);
}

} // namespace orvo
