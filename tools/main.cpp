// quorvex-tools: developer programs that link the engine library.
#include <cstdio>
#include <cstring>

#include "tools/commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Command commands[] = {
    {"perft", runPerftCommand, "perft DEPTH [FEN]"},
    {"divide", runDivideCommand, "divide DEPTH [FEN]"},
    {"eval", runEvalCommand, "eval [FEN]"},
    {"search", runSearchCommand, "search DEPTH [FEN]"},
    {"bench", runBenchCommand, "bench [DEPTH]"},
    {"openings", runOpeningsCommand, "openings FILE"},
};

int usage() {
  std::fprintf(stderr, "usage: quorvex-tools COMMAND [ARGS]\n");
  for (const Command& c : commands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  for (const Command& c : commands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  return usage();
}
