// The xboard loop (protocol version 1). Input comes a line at a time, of at
// most 255 characters; a line without a word is skipped. A longer line is
// obeyed only when what lies beyond its first 255 characters is white space;
// otherwise nothing in it is obeyed, and it gets the unknown command's error
// with its first word (cut to 255 characters). The line's first word is
// compared, whole and case-sensitively, in this order:
//
//   xboard   nothing: the interface's greeting
//   new      the start position; the engine plays Black
//   quit     ends the program
//   force    the engine plays neither side
//   white    White to move and the engine plays Black; the pieces stay
//   black    Black to move and the engine plays White; the pieces stay
//   st N     N seconds per move, with up to 32 iterations
//   sd N     N iterations per move (at least 1), with no practical time limit
//   time N   the engine's clock in centiseconds; a thirtieth of it per move
//   otim N   nothing: the opponent's clock plays no part
//   go       the engine takes the side to move and thinks at once
//   post     a thinking line after each iteration
//   nopost   no thinking lines
//   other    a move at the very start of the line, promotion letters n, b, r
//            lowercase; otherwise "Error (unknown command): WORD"
//
// The end of input ends the loop.
#include "frontend/xboard.h"

#include <cinttypes>
#include <csignal>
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
#include "search/driver.h"
#include "search/limits.h"

namespace {

void afterMove() {
  generateRootMoves();
  reportGameEnd();
}

// Flushed at once: the interface shows each line as it arrives.
void printPostLine(const IterationReport& report) {
  std::printf("%d %d %d %" PRId64, report.depth, report.score, report.elapsedMillis / 10,
              report.nodes);
  for (int j = 0; j < report.lineLength; ++j) std::printf(" %s", formatMove(report.line[j]));
  std::fputs("\n", stdout);
  flushOutput();
}

// "white" and "black": the pieces stay, the record of played moves is
// emptied. A side that is handed the move cannot capture en passant, for the
// double step it would answer was never its opponent's last move.
void giveMoveTo(int side) {
  if (side != sideToMove) enPassantSquare = -1;
  sideToMove = side;
  otherSide = side ^ 1;
  undoCount = 0;
  generateRootMoves();
}

// Limits whose number cannot be read with their format stay as they were.
void readTimeLimit(const char* line) {
  int seconds = 0;
  if (!scanCommandInteger(line, "st", &seconds)) return;
  playLimits = moveTimeLimits(saturatingProduct(seconds, 1000));
}

// A depth below 1 would run no iteration, and "go" would then give the
// interface no move while its clock runs: it reads as 1.
void readDepthLimit(const char* line) {
  int depth = 0;
  if (!scanCommandInteger(line, "sd", &depth)) return;
  playLimits = depthLimits(depth < 1 ? 1 : depth);
}

// The interface's clock for the engine, in centiseconds; a thirtieth of it is
// spent on the move.
void readClock(const char* line) {
  int centiseconds = 0;
  if (!scanCommandInteger(line, "time", &centiseconds)) return;
  playLimits = moveTimeLimits(saturatingProduct(centiseconds, 10) / 30);
}

// Carries out one line of the interface, whose first word is word; engineSide
// is the side the engine plays (EMPTY for neither) and post the reporter of
// its thinking. Returns false at "quit".
bool obeyLine(const char* line, const char* word, int& engineSide, const SearchReporter*& post) {
  if (std::strcmp(word, "xboard") == 0 || std::strcmp(word, "otim") == 0) {
    // The interface's greeting needs no answer, and the opponent's clock
    // plays no part in the engine's time.
  } else if (std::strcmp(word, "new") == 0) {
    setupStartPosition();
    generateMoves();
    engineSide = BLACK;
  } else if (std::strcmp(word, "quit") == 0) {
    return false;
  } else if (std::strcmp(word, "force") == 0) {
    engineSide = EMPTY;
  } else if (std::strcmp(word, "white") == 0) {
    giveMoveTo(WHITE);
    engineSide = BLACK;
  } else if (std::strcmp(word, "black") == 0) {
    giveMoveTo(BLACK);
    engineSide = WHITE;
  } else if (std::strcmp(word, "st") == 0) {
    readTimeLimit(line);
  } else if (std::strcmp(word, "sd") == 0) {
    readDepthLimit(line);
  } else if (std::strcmp(word, "time") == 0) {
    readClock(line);
  } else if (std::strcmp(word, "go") == 0) {
    engineSide = sideToMove;
  } else if (std::strcmp(word, "post") == 0) {
    post = &xboardPostReporter;
  } else if (std::strcmp(word, "nopost") == 0) {
    post = nullptr;
  } else if (gameRecordHasRoom() && playTypedMove(line, LETTERS_LOWERCASE)) {
    afterMove();
  } else {
    std::printf("Error (unknown command): %s\n", word);
    flushOutput();
  }
  return true;
}

}  // namespace

// An iteration cut short prints no line here.
const SearchReporter xboardPostReporter = {nullptr, printPostLine, nullptr, nullptr};

void runXboardMode() {
  char line[INPUT_BUFFER_SIZE];
  char word[INPUT_BUFFER_SIZE];
  const SearchReporter* post = nullptr;  // silent until "post"

  // A GUI may send an interrupt to a program it believes to be thinking.
  std::signal(SIGINT, SIG_IGN);
  std::fputs("\n", stdout);
  setupStartPosition();
  generateMoves();
  int engineSide = EMPTY;

  for (;;) {
    if (engineSide == sideToMove) {
      Move move = thinkOfMove(playLimits, post);
      if (move == 0) {
        engineSide = EMPTY;
        continue;
      }
      std::printf("move %s\n", formatMove(move));
      flushOutput();
      playMove(move);
      afterMove();
      continue;
    }

    if (!readLine(line, INPUT_BUFFER_SIZE)) return;
    if (!scanWord(line, word, INPUT_BUFFER_SIZE)) word[0] = '\0';
    // Obeying the first piece of a longer line and then its rest as lines of
    // their own would carry out words the interface never sent as commands.
    if (lineWasCut(line, INPUT_BUFFER_SIZE) && dropRestOfLine(word, INPUT_BUFFER_SIZE)) {
      std::printf("Error (unknown command): %s\n", word);
      flushOutput();
      continue;
    }
    if (word[0] == '\0') continue;

    if (!obeyLine(line, word, engineSide, post)) return;
  }
}
