/*
 * Turns the measurements of a benchmark run into a printed summary, a CSV table and a pass or fail
 * verdict. For the summary, formatReport appends one section after another to a single string. The
 * sections draw lists of numbers from the recorded frames through column and untimed, and reduce
 * them with frameStatistics or meanOfPresent. A negative time means "not measured" throughout: the
 * means skip it and the CSV leaves its cell blank.
 */
#include "BenchmarkReport.h"

#include "FrameStatistics.h"
#include "framework/AtomicFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace orvo {

namespace {

// Indented lines put two spaces before a label of this width, and the others pad to kLabelWidth +
// 2, so the values of both start in the same column. A longer label is not cut; it pushes its
// value to the right.
constexpr int kLabelWidth = 22;

// Gives one entry per frame of the phase, in recording order. Negative values are kept, so the
// size of the result is the phase's frame count, which appendRace relies on for its "of N frames"
// note.
std::vector<double> column(const BenchmarkReport& report, BenchmarkPhase phase,
                           const std::function<double(const FrameSample&)>& value) {
  std::vector<double> values;
  for (const FrameSample& frame : report.frames) {
    if (frame.phase == phase)
      values.push_back(value(frame));
  }
  return values;
}

// The seconds are padded to six characters with zeros: 65.25 gives 1 minute and 5.25 seconds,
// printed as 1:05.250.
std::string lapTime(float seconds) {
  const int minutes = static_cast<int>(seconds / 60.0f);
  return fmt::format("{}:{:06.3f}", minutes, seconds - 60.0f * static_cast<float>(minutes));
}

void appendFrameTimes(std::string& text, const FrameStatistics& times) {
  text += fmt::format("  {:<{}}{:.1f}\n", "frames per second", kLabelWidth, times.framesPerSecond);
  text += fmt::format("  {:<{}}mean {:.2f}, median {:.2f}, 95th {:.2f}, 99th {:.2f}, worst {:.2f}\n", "frame time (ms)",
                      kLabelWidth, times.mean, times.median, times.percentile95, times.percentile99, times.worst);
}

// The frames whose passes were timed wait after each pass: the frame rate is the untimed frames'.
std::vector<double> untimed(const BenchmarkReport& report, const std::function<double(const FrameSample&)>& value) {
  std::vector<double> values;
  for (const FrameSample& frame : report.frames) {
    if (frame.phase == BenchmarkPhase::Race && !frame.passesTimed)
      values.push_back(value(frame));
  }
  return values;
}

// Prints the untimed frames' averages first, then those of the frames whose passes were timed, so
// that the cost of timing shows up separately.
void appendDrains(std::string& text, const BenchmarkReport& report) {
  const auto drains = untimed(report, [](const FrameSample& s) { return static_cast<double>(s.drains); });
  const auto gpu = untimed(report, [](const FrameSample& s) { return s.gpuFrame; });
  text += fmt::format("  {:<{}}{:.1f} per frame, GPU {:.2f} ms a frame\n", "drains", kLabelWidth, meanOfPresent(drains),
                      meanOfPresent(gpu));
  // An interval of 0 means that no passes were timed, so there is no second line to print.
  if (report.passTimingInterval == 0)
    return;
  // Untimed frames become -1 here and in the next list, which makes meanOfPresent average the
  // timed frames alone.
  const auto timedFrame =
      column(report, BenchmarkPhase::Race, [](const FrameSample& s) { return s.passesTimed ? s.gpuFrame : -1.0; });
  const auto timedDrains = column(report, BenchmarkPhase::Race, [](const FrameSample& s) {
    return s.passesTimed ? static_cast<double>(s.drains) : -1.0;
  });
  text += fmt::format("  {:<{}}1 frame in {}, left out above: {:.1f} drains, GPU {:.2f} ms a frame\n", "passes timed",
                      kLabelWidth, report.passTimingInterval, meanOfPresent(timedDrains), meanOfPresent(timedFrame));
}

// The frame count, the frame times and the first drains line cover untimed frames only. Render
// scale, pass times and CPU times are taken over every race frame.
void appendRace(std::string& text, const BenchmarkReport& report) {
  const auto frameTimes = untimed(report, [](const FrameSample& s) { return s.frame; });
  text += fmt::format("Race: {} frames\n", frameTimes.size());
  appendFrameTimes(text, frameStatistics(frameTimes));
  appendDrains(text, report);
  const auto scales = column(report, BenchmarkPhase::Race, [](const FrameSample& s) { return s.renderScale; });
  // The minimum of an empty range is undefined, so a run that ended before any race frame skips
  // this line.
  if (!scales.empty())
    text += fmt::format("  {:<{}}mean {:.0f} %, lowest {:.0f} % of the window\n", "render scale", kLabelWidth,
                        100.0 * meanOfPresent(scales), 100.0 * std::ranges::min(scales));
  std::string passes;
  for (size_t pass = 0; pass < report.passNames.size(); ++pass) {
    // A frame may hold fewer entries than there are pass names; a pass beyond its end counts as
    // not run.
    const auto times = column(report, BenchmarkPhase::Race,
                              [pass](const FrameSample& s) { return pass < s.gpu.size() ? s.gpu[pass] : -1.0; });
    const auto ran = std::ranges::count_if(times, [](double time) { return time >= 0.0; });
    // A pass the race never ran (the debug renderer's, say) says nothing about it.
    if (ran == 0)
      continue;
    passes += fmt::format("{}{} {:.2f}", passes.empty() ? "" : ", ", report.passNames[pass], meanOfPresent(times));
    // The mean covers only the frames the pass ran in, so the count is added when some are absent.
    // Times of 2, -1 and 4 print as 3.00 (2 of 3 frames).
    if (static_cast<size_t>(ran) != times.size())
      passes += fmt::format(" ({} of {} frames)", ran, times.size());
  }
  text += fmt::format("  {:<{}}{}\n", "GPU per pass (ms)", kLabelWidth, passes);
  const auto update = column(report, BenchmarkPhase::Race, [](const FrameSample& s) { return s.update; });
  const auto record = column(report, BenchmarkPhase::Race, [](const FrameSample& s) { return s.record; });
  text += fmt::format("  {:<{}}update {:.2f}, recording {:.2f}\n", "CPU per frame (ms)", kLabelWidth,
                      meanOfPresent(update), meanOfPresent(record));
}

void appendSound(std::string& text, const SoundCost& sound) {
  if (!sound.device || sound.soundSeconds <= 0.0) {
    text += fmt::format("{:<{}}off (no playback device)\n", "Sound", kLabelWidth + 2);
    return;
  }
  // Sound of zero length has returned above, so the division is defined. With 0.5 s of synthesis
  // for 100 s of sound the ratio is 0.005, printed as 5.00 ms per second and 0.50 % of a core.
  const double perSecond = sound.synthesisSeconds / sound.soundSeconds;
  text += fmt::format("{:<{}}{:.1f} s made, synthesis {:.2f} ms per second of sound ({:.2f} % of a core)\n", "Sound",
                      kLabelWidth + 2, sound.soundSeconds, perSecond * 1000.0, perSecond * 100.0);
}

} // namespace

bool BenchmarkReport::succeeded() const {
  // The count has to be checked too, because all_of is true for an empty list and would pass a run
  // that finished no lap.
  return std::cmp_equal(laps.size(), lapsAsked) && std::ranges::all_of(laps, &LapResult::valid);
}

std::string formatReport(const BenchmarkReport& report) {
  std::string text = fmt::format("Benchmark: {}x{} on {}, {} lap{}, quality {}\n", report.width, report.height,
                                 report.device, report.lapsAsked, report.lapsAsked == 1 ? "" : "s", report.quality);
  // Summed before the phases are listed, because the total is printed above them.
  double startup = 0.0;
  for (const auto& phase : report.startup)
    startup += phase.seconds;
  text += fmt::format("{:<{}}{:.2f} s\n", "Start-up", kLabelWidth + 2, startup);
  for (const auto& phase : report.startup)
    text += fmt::format("  {:<{}}{:.2f} s\n", phase.name, kLabelWidth, phase.seconds);

  const auto floor = column(report, BenchmarkPhase::Floor, [](const FrameSample& s) { return s.frame; });
  text += fmt::format("Floor: {} frames, clear and overlay only\n", floor.size());
  appendFrameTimes(text, frameStatistics(floor));
  appendRace(text, report);

  text += "Laps\n";
  for (size_t lap = 0; lap < report.laps.size(); ++lap) {
    const LapResult& result = report.laps[lap];
    text += fmt::format("  {:<{}}{}, resident {:.0f} MiB\n", fmt::format("lap {}", lap + 1), kLabelWidth,
                        result.valid ? lapTime(result.seconds) + " valid" : std::string("invalidated"),
                        result.residentMebibytes);
  }
  // Fills in the laps a run given up early did not reach: with 2 results of 3 asked for, it adds a
  // line for lap 3.
  for (size_t lap = report.laps.size(); std::cmp_less(lap, report.lapsAsked); ++lap)
    text += fmt::format("  {:<{}}not finished\n", fmt::format("lap {}", lap + 1), kLabelWidth);
  text += fmt::format("{:<{}}peak resident {:.0f} MiB\n", "Memory", kLabelWidth + 2, report.peakResidentMebibytes);
  appendSound(text, report.sound);
  return text;
}

std::expected<void, std::string> writeFrameTimes(const BenchmarkReport& report, const std::filesystem::path& path) {
  std::string csv = "frame,phase,frame_ms,update_ms,record_ms";
  for (const std::string& pass : report.passNames)
    csv += fmt::format(",gpu_{}_ms", pass);
  csv += ",rpm,sound_sample,render_scale,gpu_frame_ms,passes_timed,drains\n";
  for (size_t index = 0; index < report.frames.size(); ++index) {
    const FrameSample& frame = report.frames[index];
    csv += fmt::format("{},{},{:.3f},{:.3f},{:.3f}", index, frame.phase == BenchmarkPhase::Floor ? "floor" : "race",
                       frame.frame, frame.update, frame.record);
    for (size_t pass = 0; pass < report.passNames.size(); ++pass) {
      // The comma is written whether or not the pass ran, so a missing time leaves an empty cell
      // and later columns stay under their headings. The order of cells has to match the header
      // built above.
      csv += ',';
      if (pass < frame.gpu.size() && frame.gpu[pass] >= 0.0)
        csv += fmt::format("{:.3f}", frame.gpu[pass]);
    }
    csv += fmt::format(",{:.0f},{},{:.2f},", frame.rpm, frame.soundSample, frame.renderScale);
    if (frame.gpuFrame >= 0.0)
      csv += fmt::format("{:.3f}", frame.gpuFrame);
    csv += fmt::format(",{},{}\n", frame.passesTimed ? 1 : 0, frame.drains);
  }
  // The whole table is built in memory and written in one call; a failure is returned to the
  // caller with the path and the reason.
  if (auto written = writeFileAtomically(path, csv); !written)
    return std::unexpected(fmt::format("Could not write the frame times to {} ({})", path.string(), written.error()));
  return {};
}

} // namespace orvo
