#include <cstdio>

#include "tools/commands.h"

int runBenchCommand(int, char**) {
  std::fprintf(stderr, "bench: not built yet\n");
  return 2;
}
