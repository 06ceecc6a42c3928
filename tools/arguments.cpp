/*
 * Turns command-line words into a range-checked number and into a board position whose root moves
 * are generated.
 */
#include "tools/arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"

int parseNumber(const char* text, int min, int max, int* value) {
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  long parsed = std::strtol(text, &end, 10);
  // With "12x", strtol stops at the x, so end is not on the terminator and the word is refused. On
  // any refusal value stays untouched.
  if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return 0;
  *value = static_cast<int>(parsed);
  return 1;
}

int setupPositionFromArguments(int count, char** args) {
  setupStartPosition();
  if (count > 0) {
    std::string fen;
    for (int i = 0; i < count; ++i) {
      if (i > 0) fen += ' ';
      fen += args[i];
    }
    char message[200];
    if (!setPositionFromFen(fen.c_str(), message, sizeof message)) {
      std::fprintf(stderr, "bad FEN: %s\n", message);
      return 0;
    }
  }
  generateRootMoves();
  return 1;
}
