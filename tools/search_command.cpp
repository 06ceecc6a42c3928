// search DEPTH [--960] [FEN | N]: one think printed as the console prints it, then the
// move chosen, so that a search can be reproduced outside the game loop.
#include <cstdint>
#include <cstdio>

#include "board/move.h"
#include "frontend/console.h"
#include "frontend/engine_turn.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/limits.h"
#include "tools/arguments.h"
#include "tools/commands.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: quorvex-tools search DEPTH [--960] [FEN | N]  (DEPTH 1 to %d)\n",
               MAX_SEARCH_DEPTH);
  return 2;
}

}  // namespace

int runSearchCommand(int argc, char** argv) {
  int depth = 0;
  if (argc < 1 || parseNumber(argv[0], 1, MAX_SEARCH_DEPTH, &depth) == 0) return usage();
  if (setupPositionFromArguments(argc - 1, argv + 1) == 0) return usage();
  const Move move = thinkOfMove(depthLimits(depth), &consoleReporter);
  std::printf("bestmove %s\n", move != 0 ? formatMove(move) : "none");
  return 0;
}
