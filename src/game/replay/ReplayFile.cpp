/*
 * Turns a recorded lap into bytes and back, and moves those bytes to and from disk. Writing goes
 * from writeReplayFile through replayFileBytes, which packs the fields one after another behind a
 * version line and ends with a checksum. Reading comes back through parseReplayFile, which checks
 * the line, the checksum, then the circuit and car before the lap's own values, and returns a
 * reason at the first thing that does not fit. Both directions must keep the same field order,
 * since nothing in the bytes names a field.
 */
#include "ReplayFile.h"

#include "framework/AtomicFile.h"
#include "game/car/Gearbox.h"
#include "game/car/SteeringWheelTurn.h"
#include "game/car/Wheel.h"
#include "game/level/Circuit.h"
#include "game/level/LevelData.h"
#include "ReplayRecorder.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>
#include <system_error>
#include <type_traits>

namespace orvo {

namespace {

// Numbers are copied to and from the file byte for byte with no swapping, so another byte order
// would read them wrongly.
static_assert(std::endian::native == std::endian::little, "replay files are written little-endian");

// The most frames a kept lap can have, with room for the line's.
constexpr size_t kMostFrames = static_cast<size_t>(ReplayRecorder::kLongestLap / ReplayLap::kInterval) + 2;
constexpr size_t kMostBoards = 1024;
constexpr float kFastest = 300.0f;     // m/s
constexpr float kFastestRpm = 100000.0f;
constexpr float kFarthest = 100000.0f; // metres from the world's centre, or along a lap

// FNV-1a: small, and enough to tell a damaged file or another version from the right one.
class Fnv {
public:
  void add(std::span<const char> bytes) {
    for (char byte : bytes) {
      // A plain char can be signed; without the cast a byte from 0x80 up would be sign-extended
      // and change the hash's upper bits as well.
      value ^= static_cast<uint8_t>(byte);
      value *= 0x100000001b3ull;
    }
  }
  // Hashes the bytes in memory, not the numeric value: 0.0f and -0.0f compare equal but hash
  // differently.
  template <class T> void addValue(const T& number) {
    static_assert(std::is_trivially_copyable_v<T>);
    add(std::span(reinterpret_cast<const char*>(&number), sizeof(T)));
  }
  uint64_t get() const { return value; }

private:
  uint64_t value = 0xcbf29ce484222325ull;
};

class Writer {
public:
  template <class T> void put(const T& value) {
    // Structs are kept out, because copying one whole would put its padding and its compiler's
    // layout into the file; they need an overload that writes their fields.
    static_assert(std::is_arithmetic_v<T>);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
  }
  void put(const Pose& pose) {
    for (float v : {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x, pose.rotation.y,
                    pose.rotation.z, pose.rotation.w})
      put(v);
  }
  template <size_t N> void put(const std::array<float, N>& values) {
    for (float v : values)
      put(v);
  }
  std::string bytes;
};

// Takes values off the front in the order Writer put them. A get that returns false for a single
// number leaves both the number and the offset as they were.
class Reader {
public:
  explicit Reader(std::string_view data) : bytes(data) {}

  template <class T> bool get(T& value) {
    static_assert(std::is_arithmetic_v<T>);
    // The offset never passes the end, so this subtraction cannot wrap; adding sizeof(T) to the
    // offset is not needed.
    if (bytes.size() - offset < sizeof(T))
      return false;
    // Copied rather than cast, since fields are packed without alignment: the lap time starts at
    // byte 22 of the body, after two 8-byte versions, a 4-byte number and two single bytes.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    offset += sizeof(T);
    return true;
  }
  bool get(Pose& pose) {
    return get(pose.position.x) && get(pose.position.y) && get(pose.position.z) && get(pose.rotation.x) &&
           get(pose.rotation.y) && get(pose.rotation.z) && get(pose.rotation.w);
  }
  template <size_t N> bool get(std::array<float, N>& values) {
    for (float& v : values)
      if (!get(v))
        return false;
    return true;
  }
  size_t left() const { return bytes.size() - offset; }

private:
  std::string_view bytes;
  size_t offset = 0;
};

bool finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v))
      return false;
  return true;
}

// The rotation must have a length within 0.001 of 1, because stateAt slerps it and turns vectors
// by it; an all-zero quaternion is refused here.
bool plausible(const Pose& pose) {
  const glm::vec3& p = pose.position;
  const glm::quat& q = pose.rotation;
  return finite({p.x, p.y, p.z, q.x, q.y, q.z, q.w}) && std::abs(p.x) < kFarthest && std::abs(p.y) < kFarthest &&
         std::abs(p.z) < kFarthest && std::abs(glm::length(q) - 1.0f) < 1e-3f;
}

// One frame takes 146 bytes: 26 for the distance, gear, flags, counts and so on are not padded out
// to the struct's size. A change of order, type or number of fields has to be made in getFrame
// too, and makes older files unreadable under the same version line.
void putFrame(Writer& out, const ReplayFrame& f) {
  out.put(f.distance);
  out.put(f.body);
  out.put(f.wheelSteer);
  out.put(f.wheelSpin);
  out.put(f.wheelRoll);
  out.put(f.wheelShine);
  for (float v : {f.steeringWheelAngle, f.speed, f.rpm, f.controls.throttle, f.controls.brake, f.controls.steering,
                  f.forwardAcceleration, f.sidewaysAcceleration, f.tyreSlip, f.lastHitSpeed})
    out.put(v);
  out.put(f.gear);
  // Three bools share a byte, lowest bit first: a valid lap with a failed engine, on the track,
  // gives 1 | 2 = 3.
  out.put(static_cast<uint8_t>(f.engineFailed | (f.lapValid << 1) | (f.offTrack << 2)));
  out.put(f.barrierHits);
  out.put(f.boardsSmashed);
  out.put(f.boardMovesEnd);
}

bool getFrame(Reader& in, ReplayFrame& f) {
  uint8_t flags = 0;
  // The && chain reads strictly left to right and stops at the first field that is missing, so its
  // order is the file's order. After a failure the frame is only partly filled, and the caller
  // drops it.
  const bool read = in.get(f.distance) && in.get(f.body) && in.get(f.wheelSteer) && in.get(f.wheelSpin) &&
                    in.get(f.wheelRoll) && in.get(f.wheelShine) && in.get(f.steeringWheelAngle) && in.get(f.speed) && in.get(f.rpm) &&
                    in.get(f.controls.throttle) && in.get(f.controls.brake) && in.get(f.controls.steering) &&
                    in.get(f.forwardAcceleration) && in.get(f.sidewaysAcceleration) && in.get(f.tyreSlip) &&
                    in.get(f.lastHitSpeed) && in.get(f.gear) && in.get(flags) && in.get(f.barrierHits) &&
                    in.get(f.boardsSmashed) && in.get(f.boardMovesEnd);
  f.engineFailed = (flags & 1) != 0;
  f.lapValid = (flags & 2) != 0;
  f.offTrack = (flags & 4) != 0;
  return read;
}

// Checks a frame by itself and against the one before, which is null for the first. Distances that
// never fall are what timeAt's binary search relies on, and move ends that never fall or pass
// `moves` let stateAt index boardMoves without a check of its own.
bool plausible(const ReplayFrame& f, const ReplayFrame* previous, size_t moves) {
  // Bound by position, so the names depend on the order of CarControls' members. The controls need
  // no finite test: a NaN fails the range comparisons below.
  const auto& [throttle, brake, steering] = f.controls;
  bool sound = plausible(f.body) && finite({f.distance, f.steeringWheelAngle, f.speed, f.rpm, f.forwardAcceleration,
                                            f.sidewaysAcceleration, f.tyreSlip, f.lastHitSpeed}) &&
               f.distance >= 0.0f && f.distance <= kFarthest && f.speed >= 0.0f && f.speed <= kFastest &&
               f.rpm >= 0.0f && f.rpm <= kFastestRpm && f.gear >= 0 && f.gear <= Gearbox::kTopGear &&
               throttle >= 0.0f && throttle <= 1.0f && brake >= 0.0f && brake <= 1.0f && std::abs(steering) <= 1.0f &&
               f.boardMovesEnd <= moves;
  for (size_t i = 0; i < 4; ++i)
    sound = sound && finite({f.wheelSteer[i], f.wheelSpin[i], f.wheelRoll[i], f.wheelShine[i]});
  if (previous != nullptr)
    sound = sound && f.distance >= previous->distance && f.boardMovesEnd >= previous->boardMovesEnd;
  return sound;
}

} // namespace

std::filesystem::path replayFileBeside(const std::filesystem::path& recordFile) {
  return recordFile.parent_path() / "replay.bin";
}

std::filesystem::path replayFolderBeside(const std::filesystem::path& recordFile) {
  return recordFile.parent_path() / "replays";
}

// Covers the pieces and boards in their order, bit for bit, so changing, adding or swapping one
// gives another number and older replays are refused.
uint64_t circuitVersion() {
  Fnv hash;
  for (const level::CircuitPiece& piece : level::Circuit::race().getPieces())
    for (float v : {piece.length, piece.radius, piece.turnDegrees, piece.width})
      hash.addValue(v);
  for (const auto& board : level::kBoardTable)
    for (float v : {board.position.x, board.position.y, board.position.z, board.rotationDegrees})
      hash.addValue(v);
  return hash.get();
}

uint64_t carVersion() {
  // What a replay poses the car with: its hubs, the steering wheel's and the gears.
  Fnv hash;
  for (const glm::vec3& hub : kWheelMountPoints)
    for (float v : {hub.x, hub.y, hub.z})
      hash.addValue(v);
  for (float v : {SteeringWheelTurn::kHub.x, SteeringWheelTurn::kHub.y, SteeringWheelTurn::kHub.z})
    hash.addValue(v);
  hash.addValue(Gearbox::kTopGear);
  return hash.get();
}

std::string replayFileBytes(const ReplayLap& lap) {
  Writer out;
  out.put(circuitVersion());
  out.put(carVersion());
  out.put(static_cast<int32_t>(lap.number));
  out.put(static_cast<uint8_t>(lap.autopilot));
  // The flag, not the value, says whether there is a time. The float after it is written either
  // way, which keeps the later fields at fixed places.
  out.put(static_cast<uint8_t>(lap.lapTime.has_value()));
  out.put(lap.lapTime.value_or(0.0f));
  out.put(lap.duration);
  // Each list is preceded by its count in a fixed 32-bit width, so the file does not depend on the
  // size of size_t.
  out.put(static_cast<uint32_t>(lap.startBoards.size()));
  for (const Pose& board : lap.startBoards)
    out.put(board);
  out.put(static_cast<uint32_t>(lap.frames.size()));
  for (const ReplayFrame& frame : lap.frames)
    putFrame(out, frame);
  out.put(static_cast<uint32_t>(lap.boardMoves.size()));
  for (const BoardMove& move : lap.boardMoves) {
    out.put(move.board);
    out.put(move.pose);
  }
  // Summed before it is appended, so it covers everything after the version line except itself.
  Fnv sum;
  sum.add(out.bytes);
  out.put(sum.get());
  return std::string(kReplayFileVersion) + "\n" + out.bytes;
}

std::expected<ReplayLap, std::string> parseReplayFile(const std::string& bytes) {
  const size_t lineEnd = bytes.find('\n');
  // Without a line break lineEnd is npos and the first 40 characters at most are taken. A longer
  // first line is cut to 40, which still cannot equal the 13 characters of the version.
  const std::string_view version = std::string_view(bytes).substr(0, std::min(lineEnd, size_t{40}));
  if (lineEnd == std::string::npos || version != kReplayFileVersion)
    return std::unexpected(fmt::format("it does not start with the line \"{}\"", kReplayFileVersion));
  const std::string_view body = std::string_view(bytes).substr(lineEnd + 1);
  // The subtractions below would wrap round for a body shorter than the checksum.
  if (body.size() < sizeof(uint64_t))
    return std::unexpected("it is cut short");
  Fnv sum;
  sum.add(body.substr(0, body.size() - sizeof(uint64_t)));
  uint64_t stored = 0;
  std::memcpy(&stored, body.data() + body.size() - sizeof(uint64_t), sizeof(uint64_t));
  // Compared before any field is read, so accidental damage is reported as such and not as another
  // circuit or an odd count.
  if (stored != sum.get())
    return std::unexpected("it is cut short or damaged (its checksum does not match)");

  // The checksum is left out of the reader's view, so nothing being left at the end means the lap
  // filled the body exactly.
  Reader in(body.substr(0, body.size() - sizeof(uint64_t)));
  uint64_t circuit = 0;
  uint64_t car = 0;
  if (!in.get(circuit) || !in.get(car))
    return std::unexpected("it is cut short");
  if (circuit != circuitVersion())
    return std::unexpected("it was driven on another version of the circuit");
  if (car != carVersion())
    return std::unexpected("it was driven with another version of the car");

  ReplayLap lap;
  int32_t number = 0;
  uint8_t autopilot = 0;
  uint8_t timed = 0;
  float lapTime = 0.0f;
  uint32_t boardCount = 0;
  if (!in.get(number) || !in.get(autopilot) || !in.get(timed) || !in.get(lapTime) || !in.get(lap.duration) ||
      !in.get(boardCount))
    return std::unexpected("it is cut short");
  // The lap time is judged only when the flag is set; otherwise its value is ignored and lapTime
  // stays empty.
  if (!std::isfinite(lap.duration) || lap.duration < 0.0f || lap.duration > ReplayRecorder::kLongestLap ||
      (timed != 0 && (!std::isfinite(lapTime) || lapTime <= 0.0f || lapTime > ReplayRecorder::kLongestLap)))
    return std::unexpected(fmt::format("a lap of {} s is not plausible", lap.duration));
  lap.number = number;
  lap.autopilot = autopilot != 0;
  if (timed != 0)
    lap.lapTime = lapTime;
  // The count is settled before the resize, and later bounds the board index of each move.
  if (boardCount != level::kBoardTable.size() || boardCount > kMostBoards)
    return std::unexpected(fmt::format("it holds {} boards, the circuit {}", boardCount, level::kBoardTable.size()));
  lap.startBoards.resize(boardCount);
  for (Pose& board : lap.startBoards)
    if (!in.get(board) || !plausible(board))
      return std::unexpected("a board's place is not plausible");

  uint32_t frameCount = 0;
  if (!in.get(frameCount))
    return std::unexpected("it is cut short");
  // Frames lie 1/60 s apart with one more at the start: 10.01 s gives 600 + 1 = 601, and 600 to
  // 602 are accepted, for rounding and for the closing frame at the line. Zero is refused
  // separately, since a lap of 0 s expects 1 and the slack would let it through.
  const auto expected = static_cast<size_t>(lap.duration / ReplayLap::kInterval) + 1;
  if (frameCount == 0 || frameCount > kMostFrames || frameCount + 1 < expected || frameCount > expected + 1)
    return std::unexpected(fmt::format("{} frames do not fit a lap of {} s", frameCount, lap.duration));
  lap.frames.resize(frameCount);
  // The moves' count follows the frames; their ends are checked against it below.
  for (ReplayFrame& frame : lap.frames)
    if (!getFrame(in, frame))
      return std::unexpected("it is cut short");
  uint32_t moveCount = 0;
  // A move takes 4 + 28 = 32 bytes, so 320 bytes left allow at most 10. Testing the count against
  // what is left, before the resize, keeps a huge count from asking for memory; dividing avoids an
  // overflowing product.
  if (!in.get(moveCount) || moveCount > in.left() / (sizeof(uint32_t) + 7 * sizeof(float)))
    return std::unexpected("its boards' moves are cut short");
  for (size_t i = 0; i < lap.frames.size(); ++i)
    if (!plausible(lap.frames[i], i > 0 ? &lap.frames[i - 1] : nullptr, moveCount))
      return std::unexpected(fmt::format("frame {} is not a moment of the lap", i + 1));
  lap.boardMoves.resize(moveCount);
  for (BoardMove& move : lap.boardMoves)
    if (!in.get(move.board) || !in.get(move.pose) || move.board >= boardCount || !plausible(move.pose))
      return std::unexpected("a board's move is not plausible");
  if (in.left() != 0)
    return std::unexpected("there is more after its frames");
  return lap;
}

std::expected<ReplayLap, std::string> readReplayFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::unexpected("it cannot be opened");
  // The whole file is read first, as the checksum at its end has to be tested before the fields.
  // An empty file gives an empty string, which fails on the version line.
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return parseReplayFile(bytes.str());
}

std::expected<void, std::string> writeReplayFile(const std::filesystem::path& path, const ReplayLap& lap) {
  std::error_code error;
  // A bare file name has no folder to make, and the error code then stays clear. A folder that
  // already exists is no error either.
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path(), error);
  if (error)
    return std::unexpected(error.message());
  return writeFileAtomically(path, replayFileBytes(lap));
}

} // namespace orvo
