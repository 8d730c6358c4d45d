#include "GpuTestContext.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Fatal messages must reach stderr for the death tests to match them.
  orvo::test::logToStderr();
  return RUN_ALL_TESTS();
}
