#include "framework/Application.h"
#include "BuildVersion.h"
#include "framework/DeviceExtensions.h"
#include "framework/FatalExit.h"
#include "framework/GameFolders.h"
#include "game/GameLayer.h"
#include "game/GameLogger.h"
#include "game/LaunchOptions.h"
#include "game/LaunchSettings.h"
#include "game/benchmark/BenchmarkLayer.h"
#include "game/export/ReplayFrameExport.h"
#include "game/replay/ReplayFile.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <vector>

namespace {

// Prints the benchmark's report and writes its frame times; the exit status says whether it raced.
int finishBenchmark(orvo::BenchmarkLayer& benchmark, const orvo::LaunchOptions& options) {
  const orvo::BenchmarkReport report = benchmark.takeReport();
  fmt::print("{}", orvo::formatReport(report));
  if (!options.frameTimesFile.empty()) {
    if (auto written = orvo::writeFrameTimes(report, options.frameTimesFile); !written) {
      spdlog::error("{}", written.error());
      return 1;
    }
    fmt::print("Frame times written to {}\n", options.frameTimesFile.string());
  }
  return report.succeeded() ? 0 : 1;
}

// The race from start-up to shut-down; returns the exit status.
int runGame(const orvo::LaunchOptions& options, const orvo::GameFolders& folders) {
  orvo::ApplicationSpec spec;
  spec.settings = orvo::launchSettings(options, folders.settings / orvo::kSettingsFile);
  spec.width = static_cast<uint32_t>(spec.settings.get().width);
  spec.height = static_cast<uint32_t>(spec.settings.get().height);
  spec.title = "ORVO Framework : Example";
  spec.configureExtensions = orvo::requestDeviceExtensions;

  auto application = std::make_unique<orvo::Application>(spec);
  application->setScene(std::make_unique<orvo::Scene>(application->getContext()));
  auto& game = application->pushLayer<orvo::GameLayer>(folders);
  game.getSession().setTelemetryOut(options.telemetryFile);
  game.getSession().setReplayOut(options.replayOutFile);
  orvo::ReplayFrameExport* frameExport = nullptr;
  if (!options.replayFile.empty()) {
    auto replay = orvo::readReplayFile(options.replayFile);
    if (!replay) {
      spdlog::error("The replay in {} cannot be shown: {}", options.replayFile.string(), replay.error());
      // Pictures of a replay that is not there would be none at all.
      if (!options.framesFolder.empty())
        return 1;
    } else {
      const bool exporting = !options.framesFolder.empty();
      game.openReplay(std::make_shared<const orvo::ReplayLap>(std::move(*replay)), !exporting);
      if (exporting)
        frameExport = &application->pushLayer<orvo::ReplayFrameExport>(game, options.framesFolder,
                                                                       options.framesPerSecond, orvo::gameLogger());
    }
  }
  orvo::BenchmarkLayer* benchmark = nullptr;
  if (options.mode == orvo::LaunchMode::Demo)
    game.getSession().engageAutopilot(true);
  if (options.mode == orvo::LaunchMode::Benchmark) {
    benchmark = &application->pushLayer<orvo::BenchmarkLayer>();
    benchmark->start(game, options.laps);
  }
  application->run();
  int status = benchmark != nullptr ? finishBenchmark(*benchmark, options) : 0;
  if (frameExport != nullptr && !frameExport->succeeded())
    status = 1;
  application.reset();
  return status;
}

} // namespace

int main(int argc, char** argv) {
  spdlog::set_pattern("[%^%l%$] %v");

  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto options = orvo::parseLaunchOptions(arguments);
  if (!options) {
    fmt::print(stderr, "orvo: {}\n{}", options.error(), orvo::launchUsage());
    return 2;
  }
  if (options->mode == orvo::LaunchMode::Help) {
    fmt::print("{}", orvo::launchUsage());
    return 0;
  }
  if (options->mode == orvo::LaunchMode::Version) {
    fmt::print("orvo {} (commit {})\n", orvo::kVersion, orvo::kBuildCommit);
    return 0;
  }
  if (options->verbose)
    spdlog::set_level(spdlog::level::debug);
  // Before anything is read or written: started from the wrong folder, the game would otherwise
  // leave a config.ini there and stop at the first file it cannot find.
  const auto folders = orvo::chooseGameFolders(orvo::currentFolderFacts());
  if (!folders) {
    spdlog::critical("{}", folders.error());
    return 1;
  }
  // The player's own file names are taken from where the game was started, not from the folder
  // of installed assets it works in.
  for (std::filesystem::path* file : {&options->frameTimesFile, &options->telemetryFile, &options->replayFile,
                                      &options->replayOutFile, &options->framesFolder}) {
    if (!folders->inWorkingFolder() && !file->empty())
      *file = std::filesystem::absolute(*file);
  }
  if (!orvo::enterGameFolders(*folders))
    return 1;
  return orvo::runToExit([&] { return runGame(*options, *folders); });
}
