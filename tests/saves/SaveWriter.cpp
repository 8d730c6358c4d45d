// Rewrites the two save files in the given folder for ever, alternating generations from the
// given one, and says "ready" on its output once the first generation is written. The atomic save
// test kills it at random moments.
#include "SaveGenerations.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: save_writer FOLDER FIRST_GENERATION\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  int generation = std::atoi(argv[2]);
  orvo::test::writeSaveGeneration(folder, generation);
  std::puts("ready");
  std::fflush(stdout);
  for (;;)
    orvo::test::writeSaveGeneration(folder, ++generation);
}
