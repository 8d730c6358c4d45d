/*
 * Keeps at most one playback alive and, for each shown frame, moves it on, copies its state into
 * one member and hands that copy to the race view. Opening replaces the playback and closing drops
 * it, so showing a frame needs an opening first. The trackside cameras are built at the first
 * opening and reused by later ones.
 */
#include "ReplayViewer.h"

#include "framework/AssetManifest.h"
#include "framework/DebugCamera.h"
#include "framework/TextureFile.h"
#include "game/level/MountainHeights.h"

namespace orvo {

ReplayViewer::ReplayViewer(std::shared_ptr<spdlog::logger> log) : logger(std::move(log)) {}

ReplayViewer::~ReplayViewer() = default;

const TracksideCameras& ReplayViewer::cameras() {
  if (!trackside) {
    // The poles stand above the mountainside where the circuit runs close to it.
    std::optional<HeightmapFile> heightmap = loadHeightmapFile(assetPath("heightmap"));
    const std::optional<MountainHeights> mountains =
        heightmap ? std::optional<MountainHeights>(std::in_place, std::move(*heightmap)) : std::nullopt;
    // The heights are a local of this block, so the pointer is good only during the constructor
    // call. It is null when the height map could not be loaded.
    trackside = std::make_unique<TracksideCameras>(level::Circuit::race(), mountains ? &*mountains : nullptr);
  }
  return *trackside;
}

bool ReplayViewer::open(const ReplayOpening& opening, const Replays& replays) {
  ReplayPlayback::Lap lap = replays.choose(opening.lapKey);
  // Returning here leaves a replay that is already open untouched.
  if (!lap || lap->frames.empty()) {
    logger->info("No lap to replay yet: drive from the line");
    return false;
  }
  playback = std::make_unique<ReplayPlayback>(std::move(lap), replays.choose(opening.comparedKey),
                                              cameras());
  if (opening.distance)
    playback->seekDistance(*opening.distance);
  if (opening.play)
    playback->getClock().play();
  logger->info("Replay of lap {} opened", playback->getLap().number);
  return true;
}

void ReplayViewer::open(ReplayPlayback::Lap lap, bool play) {
  playback = std::make_unique<ReplayPlayback>(std::move(lap), nullptr, cameras());
  if (play)
    playback->getClock().play();
}

void ReplayViewer::close(RaceView& view, bool thirdPersonView) {
  playback.reset();
  view.showTrackside(std::nullopt);
  // The call toggles, so it must be made only while the free camera is active, or it would switch
  // it on.
  if (view.isFreeCameraActive())
    view.toggleFreeCamera({});
  view.getFollowCamera()->setThirdPerson(thirdPersonView);
}

const RaceState& ReplayViewer::show(RaceView& view, ReplayView camera, float realSeconds) {
  playback->advance(realSeconds);
  shown = playback->state();
  // Toggles only when the wanted and actual modes differ: staying in Free for ten frames toggles
  // once, on the first.
  if ((camera == ReplayView::Free) != view.isFreeCameraActive())
    view.toggleFreeCamera(shown.car.body);
  view.showTrackside(camera == ReplayView::Trackside ? std::optional(playback->trackside(shown.car.body.position))
                                                     : std::nullopt);
  view.getFollowCamera()->setThirdPerson(camera != ReplayView::Cockpit);
  view.showReplay(shown, playback->comparedPose(), camera == ReplayView::Cockpit);
  return shown;
}

} // namespace orvo
