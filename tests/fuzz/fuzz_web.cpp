// libFuzzer target: the page's entry, built natively, called as the worker
// calls it (tests/fuzz/web_check.h says how the bytes name the calls).
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/web_check.h"

// What the entry hands the worker script for each completed iteration.
void postIteration(int depth, int score, int, double nodes, const char* line, int isMate,
                   int mateIn, int multiPv) {
  keepIteration(depth, score, nodes, line, isMate, mateIn, multiPv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* broken = checkWebCalls(data, size);
  if (broken != nullptr) {
    std::fprintf(stderr, "quorvex fuzz: %s\n", broken);
    std::abort();
  }
  return 0;
}
