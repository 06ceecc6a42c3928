// startpos960 N: the FEN of Chess960 start position N, Shredder-FEN's
// castling letters, for the other commands and other programs to read.
#include <cstdio>

#include "board/fen.h"
#include "board/start960.h"
#include "tools/arguments.h"
#include "tools/commands.h"

int runStartpos960Command(int argc, char** argv) {
  int n = 0;
  if (argc != 1 || !parseNumber(argv[0], 0, CHESS960_POSITIONS - 1, &n)) {
    std::fprintf(stderr, "usage: quorvex-tools startpos960 N  (N 0 to %d, 518 the standard one)\n",
                 CHESS960_POSITIONS - 1);
    return 2;
  }
  char fen[FEN_TEXT_SIZE];
  chess960StartFen(n, fen, sizeof fen);
  std::printf("%s\n", fen);
  return 0;
}
