// What the two fuzz targets share: the program's output goes nowhere, and a
// broken invariant or a nonzero exit status is a finding, reported on
// standard error (which the fuzzer keeps) and ended with abort().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/harness.h"

// Once per fuzzer process: the program prints on every move, and the fuzzer
// has no use for it.
inline int silenceStandardOutput() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) {
    std::perror("freopen /dev/null");
    std::abort();
  }
  return 0;
}

inline int runAndCheck(const char* prefix, const std::uint8_t* data, std::size_t size) {
  const int status = runProgramOnBytes(prefix, data, size);
  if (status != 0) {
    std::fprintf(stderr, "quorvex fuzz: exit status %d\n", status);
    std::abort();
  }
  const char* broken = findBrokenInvariant(!mayHaveUsedColourCommands(data, size));
  if (broken != nullptr) {
    std::fprintf(stderr, "quorvex fuzz: %s\n", broken);
    std::abort();
  }
  return 0;
}
