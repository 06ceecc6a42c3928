// libFuzzer target: arbitrary bytes sent by an interface to the UCI loop,
// run in this thread (tests/fuzz/uci_check.h).
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/uci_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* broken = checkUciInput(data, size);
  if (broken != nullptr) {
    std::fprintf(stderr, "quorvex fuzz: %s\n", broken);
    std::abort();
  }
  return 0;
}
