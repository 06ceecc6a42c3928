// libFuzzer target: arbitrary bytes as the standard input of
// "quorvex-tools openings", run in this process.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "search/engine_state.h"
#include "tests/fuzz/capture.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/openings_check.h"
#include "tools/commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  resetEngineState();
  feedStandardInput("", data, size);
  std::string out;
  std::string err;
  const int status = captureOutput([] { return runOpeningsCommand(0, nullptr); }, out, &err);
  const char* broken = checkOpeningsAnswer(data, size, status, out, err);
  if (broken == nullptr) {
    // Every opening is played from the start position by legal moves alone.
    generateRootMoves();
    broken = findBrokenInvariant(1);
  }
  if (broken != nullptr) {
    std::fprintf(stderr, "quorvex fuzz: %s\nstatus %d, standard error: %s", broken, status,
                 err.c_str());
    std::abort();
  }
  return 0;
}
