// Several lines per iteration, and a think narrowed to some root moves: the
// root searched once per line, each time without the moves the lines before
// it begin with. The driver runs it for a think whose limits ask for more
// than one line (SearchLimits::multiPv) or name root moves
// (SearchLimits::searchMoves); the plain think never comes here, so its node
// counts are those of the one-line search.
//
// For an analysis board: set limits.multiPv (and searchMoves), call
// findBestMove(limits, reporter) (search/driver.h); each completed iteration
// reports its lines to iterationCompleted, best first, report.multiPv 1 ... N,
// and after the think pvLines[0 .. pvLineCount) hold the lines of the last
// completed iteration (pvLines[0] the best; pvList[0][0] the move to play).
// Fewer lines come when fewer root moves are left to search.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "search/driver.h"
#include "search/limits.h"

struct PvLine {
  int score;   // for the side to move at the root
  int length;  // moves in the line, from 1
  Move moves[MAX_PLY];
};

extern PvLine pvLines[MAX_ROOT_MOVES];
extern int pvLineCount;

// Empties pvLines; the driver calls it as a think begins.
void clearPvLines();

// One iteration at depth: the lines of thinkLimits.multiPv into pvLines,
// reported as they stand once all are done, and pvList[0] left on the best.
// Returns the best line's score; may be left by SearchTimeout, after which
// finishInterruptedLines puts the best line known back into pvList[0].
int searchLines(int depth, const SearchReporter* reporter);
void finishInterruptedLines();

// Whether the root move is one the think may play (every move when the limits
// name none).
bool isSearchedRootMove(Move move);
