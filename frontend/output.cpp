#include "frontend/output.h"

#include <cstdio>
#include <cstdlib>

// _Exit, not exit: the other thread of quorvex-uci may be in the middle of a
// read, and nothing is left to flush to a reader that has gone.
void flushOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) std::_Exit(EXIT_FAILURE);
}

void writeOutput(const char* text, std::size_t length) {
  if (std::fwrite(text, 1, length, stdout) != length) std::_Exit(EXIT_FAILURE);
  flushOutput();
}
