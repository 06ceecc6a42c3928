// One think of the engine: iterative deepening under the limits of
// search/limits.h, leaving the move to play in pvList[0][0] (0 for none).
#pragma once

#include <cstdint>

#include "board/move.h"

// What the think tells about one completed iteration. The line points into
// the search's own table and the whole report is valid only during the call
// that receives it: a reporter copies what it wants to keep.
struct IterationReport {
  int depth;
  int score;           // for the side to move at the root, in centipawns or a mate score
  int elapsedMillis;   // since the think began
  std::int64_t nodes;  // since the think began
  const Move* line;    // the principal variation, line[0] the move to play
  int lineLength;      // 0 for a mated or stalemated root
  int lowerBound;      // 1 when the score only bounds the iteration's from below
};

// How a think reaches whoever shows it: the search knows no output form.
// Each front end owns one reporter per form it prints (the console's table,
// xboard's thinking output, UCI info lines) and a caller that wants the
// figures as data (a web page, a test) fills its own. The members are plain
// function pointers called on the searching thread; any of them may be null,
// and a null reporter makes a silent think. A later hook joins as one more
// member of the struct: reporters written before it name it null and keep
// working unchanged. Nothing here allocates, so a reporter may be called
// from inside the search.
struct SearchReporter {
  void (*thinkStarted)();  // once, before the first iteration
  void (*iterationCompleted)(const IterationReport& report);
  // Once at most, when the think is cut short in an iteration whose best
  // move so far is not the one the last completed iteration reported: the
  // move the think leaves, with the score it has so far, a lower bound.
  void (*iterationInterrupted)(const IterationReport& report);
};

void findBestMove(const SearchReporter* reporter);
