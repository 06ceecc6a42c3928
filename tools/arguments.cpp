/*
 * Turns command-line words into checked integers and into the position on the shared board.
 * Position setup resets the board first, so no words leave the start position, and refills the
 * root move list only on success.
 */
#include "tools/arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/start960.h"

int parseNumber(const char* text, int min, int max, int* value) {
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so a stale value would refuse a good
  // number.
  errno = 0;
  long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return 0;
  *value = static_cast<int>(parsed);
  return 1;
}

int setupPositionFromArguments(int count, char** args) {
  setChess960(0);
  setupStartPosition();
  const bool asked960 = count > 0 && std::strcmp(args[0], "--960") == 0;
  if (asked960) {
    --count;
    ++args;
  }
  std::string fen;
  int start = 0;
  // "--960 5" takes this branch; an out-of-range number falls through and is read as a FEN.
  if (asked960 && count == 1 && parseNumber(args[0], 0, CHESS960_POSITIONS - 1, &start)) {
    char text[FEN_TEXT_SIZE];
    chess960StartFen(start, text, sizeof text);
    fen = text;
  } else {
    for (int i = 0; i < count; ++i) {
      if (i > 0) fen += ' ';
      fen += args[i];
    }
  }
  if (asked960 || fenNamesCastlingFiles(fen.c_str())) setChess960(1);
  if (!fen.empty()) {
    char message[200];
    if (!setPositionFromFen(fen.c_str(), message, sizeof message)) {
      std::fprintf(stderr, "bad FEN: %s\n", message);
      return 0;
    }
  }
  generateRootMoves();
  return 1;
}
