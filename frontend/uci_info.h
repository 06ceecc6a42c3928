// The UCI program's output: its lines to the interface, and its report of a
// think: an "info depth ..." line per completed iteration (one per line of
// the analysis under MultiPV), progress lines between them, and a last line
// before the move.
#pragma once

#include <string_view>

#include "board/move.h"
#include "search/driver.h"

// Sends one line, with its newline. Every line the interface waits for is
// flushed at once; each goes out whole in one call, so that lines of the two
// threads never interleave and a NUL in an echoed word cannot cut one short.
void sendLine(std::string_view text);

// Sends "info string " and text as one line.
void sendInfo(std::string_view text);

extern const SearchReporter uciInfoReporter;

// Called before each think: forgets the last think's line; showMultiPv 1
// numbers every iteration line ("multipv K").
void beginUciReport(int showMultiPv);

// The last word of a think whose move is move (0 for none): one info line
// with the whole think's time and nodes and the line played, with its score
// when a reported line begins with the move; nothing when the last line
// shown is that line and no node was searched since. Returns 1 when a line
// was sent.
int sendFinalInfo(Move move);

// The reply the line played expects after move, or 0 when the line has no
// second move: the "ponder" move of "bestmove".
Move expectedReply(Move move);
