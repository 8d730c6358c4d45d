/*
 * Runs the GoogleTest cases linked into this executable, after calling logToStderr.
 */
#include "GpuTestContext.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  orvo::test::logToStderr();
  return RUN_ALL_TESTS();
}
