// The console loop. At the prompt "Quorvex> " one whitespace-delimited token
// is read at a time and compared, whole and case-sensitively, in this order:
//
//   go       the engine takes the side to move and thinks at once
//   off      the engine plays neither side
//   st N     N seconds per move, with up to 32 iterations
//   sd N     N iterations per move (at least 1), with no practical time limit
//   undo     takes back one half-move; the engine plays neither side
//   new      the start position; the engine plays neither side, limits stay
//   quit     prints "Good Luck!" and ends the program
//   xboard   hands the rest of the run to the xboard loop
//   other    a move in coordinates, promotion letters N, B, R uppercase
//
// The end of input ends the program without a word.
#include "frontend/console.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/engine_turn.h"
#include "frontend/gameend.h"
#include "frontend/input.h"
#include "frontend/notation.h"
#include "frontend/output.h"
#include "frontend/xboard.h"
#include "search/driver.h"
#include "search/limits.h"

namespace {

void afterMove() {
  generateRootMoves();
  reportGameEnd();
}

void printTableHeader() { std::fputs("depth      nodes  score  pvList\n", stdout); }

// Flushed, so that whoever watches sees each iteration as it completes.
void printTableLine(const IterationReport& report) {
  std::printf("%3d  %9" PRId64 "  %5d ", report.depth, report.nodes, report.score);
  for (int j = 0; j < report.lineLength; ++j) std::printf(" %s", formatMove(report.line[j]));
  std::fputs("\n", stdout);
  flushOutput();
}

void printBanner() {
  std::fputs("\n\n", stdout);
  std::fputs("Quorvex Computer Chess Complete Project\n\n", stdout);
  std::fputs("Version 0.1g 27/10/02\n\n", stdout);
  std::fputs("Written by the Quorvex developers\n\n", stdout);
}

// Whether the loop goes on after a token.
enum class AfterToken { GO_ON, END };

// Carries out one token that is not a think: a command or a typed move.
// engineSide is the side the engine plays (EMPTY for neither).
AfterToken obeyToken(const char* token, int& engineSide) {
  // When no number follows "st" or "sd", the limits stay, and the text that
  // is not a number is read as the next token.
  int number = 0;
  if (std::strcmp(token, "go") == 0) {
    engineSide = sideToMove;
  } else if (std::strcmp(token, "off") == 0) {
    engineSide = EMPTY;
  } else if (std::strcmp(token, "st") == 0) {
    if (readInteger(&number)) playLimits = moveTimeLimits(saturatingProduct(number, 1000));
  } else if (std::strcmp(token, "sd") == 0) {
    // A depth below 1 would run no iteration and leave no move, which the
    // loop would announce as "no legal moves": it reads as 1.
    if (readInteger(&number)) playLimits = depthLimits(number < 1 ? 1 : number);
  } else if (std::strcmp(token, "undo") == 0) {
    if (undoCount == 0) return AfterToken::GO_ON;
    engineSide = EMPTY;
    undoMove();
    generateRootMoves();
  } else if (std::strcmp(token, "new") == 0) {
    engineSide = EMPTY;
    setupStartPosition();
    generateMoves();
  } else if (std::strcmp(token, "quit") == 0) {
    std::fputs("Good Luck!\n", stdout);
    return AfterToken::END;
  } else if (std::strcmp(token, "xboard") == 0) {
    runXboardMode();
    return AfterToken::END;
  } else if (gameRecordHasRoom() && playTypedMove(token, LETTERS_UPPERCASE)) {
    afterMove();
  } else {
    std::fputs("Illegal move.\n", stdout);
  }
  return AfterToken::GO_ON;
}

}  // namespace

// An iteration cut short prints no line here.
const SearchReporter consoleReporter = {printTableHeader, printTableLine, nullptr, nullptr};

int runConsole() {
  char token[INPUT_BUFFER_SIZE];
  int engineSide = EMPTY;

  printBanner();
  setupStartPosition();
  generateMoves();
  playLimits = depthLimits(DEFAULT_DEPTH);

  for (;;) {
    if (engineSide == sideToMove) {
      Move move = thinkOfMove(playLimits, &consoleReporter);
      if (move == 0) {
        std::fputs("(no legal moves)\n", stdout);
        engineSide = EMPTY;
        continue;
      }
      std::printf("Quorvex move: %s\n", formatMove(move));
      playMove(move);
      afterMove();
      continue;
    }

    std::fputs("Quorvex> ", stdout);
    if (!readToken(token, INPUT_BUFFER_SIZE)) return 0;

    if (obeyToken(token, engineSide) == AfterToken::END) return 0;
  }
}
