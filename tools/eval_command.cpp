#include <cstdio>

#include "tools/commands.h"

int runEvalCommand(int, char**) {
  std::fprintf(stderr, "eval: not built yet\n");
  return 2;
}
