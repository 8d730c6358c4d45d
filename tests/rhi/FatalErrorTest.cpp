/*
 * Checks that a fatal error raised by many threads at once is logged a single time and ends the
 * process with exit code 1. The failing code runs in a child process as a death test, and the
 * parent counts the critical lines in what the child wrote to stderr.
 */
#include "framework/FatalError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace orvo {
namespace {

size_t criticalLines(const std::string& output) {
  size_t count = 0;
  for (size_t at = output.find("critical]"); at != std::string::npos; at = output.find("critical]", at + 1))
    ++count;
  return count;
}

// Threads that fail at the same moment, as the parallel pipeline builds do on one broken shader.
[[noreturn]] void failOnManyThreadsAtOnce() {
  spdlog::set_default_logger(spdlog::stderr_logger_mt("fatal-error-test"));
  constexpr int kThreads = 32;
  // Holds all the threads until the last one arrives, so that their calls to fatalError overlap as
  // closely as possible.
  std::latch start(kThreads);
  std::vector<std::jthread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&start, i] {
      start.arrive_and_wait();
      fatalError(fmt::format("thread {} failed", i));
    });
  // Destroying a jthread joins it, so this waits for the threads instead of racing them to the
  // end.
  threads.clear();
  fatalError("unreachable: every thread stops the process");
}

TEST(FatalError, ThreadsThatFailTogetherLogOneCriticalLineAndExitWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A race may not show in a single run, hence the repeats.
  for (int run = 0; run < 20; ++run)
    EXPECT_EXIT(failOnManyThreadsAtOnce(), testing::ExitedWithCode(1),
                testing::Truly([](const std::string& output) { return criticalLines(output) == 1; }))
        << "run " << run;
}

} // namespace
} // namespace orvo
