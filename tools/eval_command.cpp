// quorvex-tools eval [--960] [FEN | N]: the static score of a position for the side to move.
#include <cstdio>

#include "eval/evaluate.h"
#include "tools/arguments.h"
#include "tools/commands.h"

int runEvalCommand(int argc, char** argv) {
  if (argc > MAX_POSITION_WORDS) {
    std::fprintf(stderr, "usage: quorvex-tools eval [--960] [FEN | N]\n");
    return 2;
  }
  if (!setupPositionFromArguments(argc, argv)) return 2;
  std::printf("%d\n", evaluatePosition());
  return 0;
}
