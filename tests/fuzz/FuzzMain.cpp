// libFuzzer's driver for one entry point, chosen when the target is built (ORVO_FUZZ_ENTRY).
#include "FuzzEntries.h"

#include <spdlog/spdlog.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The readers warn about every bad file; millions of warnings would only slow the search.
  spdlog::set_level(spdlog::level::off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvo::fuzz::entryNamed(ORVO_FUZZ_ENTRY)({data, size});
  return 0;
}
