// libFuzzer target: arbitrary text handed to the FEN reader, and a think on
// every position it takes.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fen_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* broken = checkFenInput(data, size);
  if (broken != nullptr) {
    std::fprintf(stderr, "quorvex fuzz: %s\n", broken);
    std::abort();
  }
  return 0;
}
