// libFuzzer target: arbitrary bytes sent by an interface, after the "xboard"
// that hands the run to the xboard loop.
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return silenceStandardOutput(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return runAndCheck(XBOARD_PREFIX, data, size);
}
