// One think of the engine: iterative deepening under a SearchLimits record
// (search/limits.h), leaving the move to play in pvList[0][0] (0 for none).
#pragma once

#include <cstdint>

#include "board/move.h"
#include "search/limits.h"

// What the think tells about one completed iteration, or about one of its
// lines when several are asked for (SearchLimits::multiPv). The line points
// into the search's own table and the whole report is valid only during the
// call that receives it: a reporter copies what it wants to keep.
struct IterationReport {
  int depth;
  int score;           // for the side to move at the root, in centipawns or a mate score
  int elapsedMillis;   // since the think began
  std::int64_t nodes;  // since the think began
  const Move* line;    // the principal variation, line[0] the move to play
  int lineLength;      // 0 for a mated or stalemated root
  int lowerBound;      // 1 when the score only bounds the iteration's from below
  int selDepth;        // the deepest ply the iteration reached, capture search included
  int multiPv;         // which line, from 1 (the best); 1 when only one is asked for
};

// Where a think is while it runs, for an interface that shows progress
// between completed iterations.
struct ProgressReport {
  int depth;  // the iteration under way
  int selDepth;
  int elapsedMillis;
  std::int64_t nodes;
  Move currentMove;       // the root move being searched, 0 when none yet
  int currentMoveNumber;  // its place, from 1, among the legal root moves in the order tried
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
  // Once per completed iteration; with several lines, once per line, best
  // first, each with its multiPv number.
  void (*iterationCompleted)(const IterationReport& report);
  // Once at most, when the think is cut short in an iteration whose best
  // move so far is not the one the last completed iteration reported: the
  // move the think leaves, with the score it has so far, a lower bound.
  void (*iterationInterrupted)(const IterationReport& report);
  // From the clock poll, once PROGRESS_INTERVAL_MS have passed since the
  // think began or since its last report of any kind: never more work per
  // node, only per poll.
  void (*progress)(const ProgressReport& report);
};

inline constexpr int PROGRESS_INTERVAL_MS = 1000;

// One think within limits. The caller's record is copied (to thinkLimits)
// and never written.
void findBestMove(const SearchLimits& limits, const SearchReporter* reporter);

// The think's figures as they stand, for a reporter's last word before the
// move goes out: the milliseconds since the think began, and the deepest ply
// reached in its last iteration.
int thinkElapsedMillis();
int thinkSelDepth();
