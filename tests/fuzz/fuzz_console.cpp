// libFuzzer target: arbitrary bytes typed at the console prompt, the xboard
// loop included whenever the bytes say "xboard".
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return silenceStandardOutput(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return runAndCheck("", data, size);
}
