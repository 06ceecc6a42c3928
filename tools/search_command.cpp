#include <cstdio>

#include "tools/commands.h"

int runSearchCommand(int, char**) {
  std::fprintf(stderr, "search: not built yet\n");
  return 2;
}
