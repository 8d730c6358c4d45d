/*
 * A small lap made by hand is turned into the replay file's bytes and back, first unharmed, then
 * with the bytes cut, altered or foreign, and at last through a real file on disk. The bytes are a
 * version line, a body and an eight-byte checksum over the body. Because a damaged body already
 * fails on the checksum, the tests that aim at a later check edit the bytes and then make the
 * checksum again.
 */
#include "ScratchPath.h"

#include "game/level/LevelData.h"
#include "game/replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace orvo {
namespace {

namespace fs = std::filesystem;

// A lap of three frames, the last at the line between two fixed moments, with a board knocked.
ReplayLap shortLap() {
  ReplayLap lap{.number = 4, .autopilot = true, .lapTime = 0.04f, .duration = 0.04f};
  for (const auto& board : level::kBoardTable)
    lap.startBoards.push_back({board.position});
  for (int i = 0; i < 3; ++i) {
    ReplayFrame frame{.distance = 2.0f * static_cast<float>(i), .body = {{0.0f, 0.0f, -2.0f * static_cast<float>(i)}}};
    frame.speed = 60.0f;
    // The revs differ from frame to frame, so frames read back in the wrong order would show.
    frame.rpm = 7000.0f + static_cast<float>(i);
    frame.gear = 5;
    frame.controls.throttle = 1.0f;
    frame.wheelSpin = {static_cast<float>(i), 0.0f, 0.0f, 0.0f};
    frame.lapValid = i != 2;
    frame.offTrack = i == 2;
    frame.barrierHits = static_cast<uint16_t>(i);
    // A running total of board moves up to this frame: 0, 1, 1 places the single move at the
    // second frame.
    frame.boardMovesEnd = i == 0 ? 0 : 1;
    lap.frames.push_back(frame);
  }
  lap.boardMoves.push_back({.board = 2, .pose = {{1.0f, 2.0f, 3.0f}}});
  return lap;
}

TEST(ReplayFile, ARoundTripKeepsTheWholeLap) {
  const ReplayLap lap = shortLap();
  const auto read = parseReplayFile(replayFileBytes(lap));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->number, 4);
  EXPECT_TRUE(read->autopilot);
  EXPECT_EQ(read->lapTime, lap.lapTime);
  EXPECT_EQ(read->duration, lap.duration);
  EXPECT_EQ(read->startBoards, lap.startBoards);
  ASSERT_EQ(read->frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read->frames[i].body, lap.frames[i].body);
    EXPECT_EQ(read->frames[i].rpm, lap.frames[i].rpm);
    EXPECT_EQ(read->frames[i].gear, lap.frames[i].gear);
    EXPECT_EQ(read->frames[i].wheelSpin, lap.frames[i].wheelSpin);
    EXPECT_EQ(read->frames[i].lapValid, lap.frames[i].lapValid);
    EXPECT_EQ(read->frames[i].offTrack, lap.frames[i].offTrack);
    EXPECT_EQ(read->frames[i].barrierHits, lap.frames[i].barrierHits);
    EXPECT_EQ(read->frames[i].boardMovesEnd, lap.frames[i].boardMovesEnd);
  }
  ASSERT_EQ(read->boardMoves.size(), 1u);
  EXPECT_EQ(read->boardMoves[0].board, 2u);
  EXPECT_EQ(read->boardMoves[0].pose, lap.boardMoves[0].pose);

  ReplayLap untimed = lap;
  // A lap without a time must come back without one, not with a time of zero.
  untimed.lapTime.reset();
  EXPECT_FALSE(parseReplayFile(replayFileBytes(untimed))->lapTime.has_value());
}

// The bytes' checksum is made again after an edit, so the edit itself is what is refused.
std::string resealed(std::string bytes) {
  // The version line is not part of the sum, so the body starts after the first newline.
  const size_t body = bytes.find('\n') + 1;
  // The 64-bit FNV-1a hash: each byte is mixed in before the multiplication, and the product wraps
  // at 64 bits.
  uint64_t sum = 0xcbf29ce484222325ull;
  // The last eight bytes hold the checksum itself and are left out. The input must have at least
  // that many, or the unsigned subtraction wraps.
  for (size_t i = body; i < bytes.size() - sizeof(uint64_t); ++i) {
    // Where char is signed, a byte such as 0xff would widen to all ones and spoil the upper bits
    // without this cast.
    sum ^= static_cast<uint8_t>(bytes[i]);
    sum *= 0x100000001b3ull;
  }
  std::memcpy(bytes.data() + bytes.size() - sizeof(uint64_t), &sum, sizeof(uint64_t));
  return bytes;
}

// Eight bytes at `offset` after the version line: the circuit's version at 0, the car's at 8, the
// lap's time and length (two floats) at 22.
std::string withValueAt(size_t offset, uint64_t value) {
  std::string bytes = replayFileBytes(shortLap());
  // Overwrites in place and keeps the length, so the eight bytes must end before the checksum,
  // which resealed then replaces.
  std::memcpy(bytes.data() + bytes.find('\n') + 1 + offset, &value, sizeof(value));
  return resealed(bytes);
}

TEST(ReplayFile, CutDamagedAndForeignFilesAreRefusedSayingWhy) {
  const std::string good = replayFileBytes(shortLap());
  // Sealing an untouched file must change nothing. Otherwise every resealed case below would be
  // refused for its checksum and never reach the check it is meant for.
  ASSERT_EQ(resealed(good), good) << "the test's checksum is the file's";
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x10;
  std::string longer = good;
  // Put in just before the checksum, the extra bytes lie after the last frame, and once resealed
  // they are the only thing wrong.
  longer.insert(longer.size() - sizeof(uint64_t), "xxxx");
  // A cut file fails on the checksum because its last eight bytes are then taken for the sum. The
  // version cases change the current value, so they hold whatever that value is. The day-long lap
  // writes the float 86400 twice, as the lap's time and as its length.
  const Case cases[] = {
      {"empty", "", "does not start with the line"},
      {"the ghost's file", "orvo-ghost 1\n1.0 2\n", "does not start with the line"},
      {"a later version", "orvo-replay 2\n" + good.substr(good.find('\n') + 1), "does not start with the line"},
      {"the version line alone", std::string(kReplayFileVersion) + "\n", "cut short"},
      {"cut in half", good.substr(0, good.size() / 2), "checksum"},
      {"one byte short", good.substr(0, good.size() - 1), "checksum"},
      {"a flipped bit", flipped, "checksum"},
      {"bytes put in, resealed", resealed(longer), "more after its frames"},
      {"another circuit", withValueAt(0, circuitVersion() + 1), "another version of the circuit"},
      {"another car", withValueAt(8, carVersion() ^ 1), "another version of the car"},
      {"a day-long lap", withValueAt(22, 0x47a8c00047a8c000ull), "not plausible"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = parseReplayFile(c.bytes);
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error().find(c.reason), std::string::npos) << read.error();
  }
}

TEST(ReplayFile, IsWrittenWholeIntoAFolderMadeForIt) {
  // Clears what an interrupted run may have left, so that the write below has to make the folders
  // itself.
  const fs::path folder = test::scratchPath("orvo-replay-file-");
  fs::remove_all(folder);
  // The highscore file is never created; its path only tells where the replay folder belongs.
  const fs::path file = replayFolderBeside(folder / "highscore.txt") / "lap.bin";
  ASSERT_TRUE(writeReplayFile(file, shortLap()).has_value());
  const auto read = readReplayFile(file);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->frames.size(), 3u);
  EXPECT_FALSE(readReplayFile(folder / "absent.bin").has_value());
  fs::remove_all(folder);
}

} // namespace
} // namespace orvo
