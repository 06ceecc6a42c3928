// quorvex-tools eval [FEN]: the static score of a position for the side to move.
#include <cstdio>

#include "eval/evaluate.h"
#include "tools/arguments.h"
#include "tools/commands.h"

int runEvalCommand(int argc, char** argv) {
  if (argc > 6) {
    std::fprintf(stderr, "usage: quorvex-tools eval [FEN]\n");
    return 2;
  }
  if (!setupPositionFromArguments(argc, argv)) return 2;
  std::printf("%d\n", evaluatePosition());
  return 0;
}
