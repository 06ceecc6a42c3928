// The UCI loop of the quorvex-uci program: the same engine, driven by a chess
// interface that speaks the Universal Chess Interface.
#pragma once

#include <cstdint>

#include "board/move.h"

// Runs the whole program on standard input and output until "quit" or the end
// of input; returns the exit status, 0.
int runUci();

// For a fuzz target, which runs the loop on one input after another in its
// own thread (which bounds every think by thinkNodeCeiling, search/limits.h).
// uciAfterThink, when set, is called after each think and its last info
// line, on the position thought on, with the move about to be given (0 for
// none) and whether that last line was sent (frontend/uci_info.h).
extern void (*uciAfterThink)(Move move, int finalLineSent);

// The loop on standard input in the calling thread, from the state of a fresh
// start: with readAhead the whole input is read before the first line is
// carried out, as if the interface had sent it all at once; without, a line
// is read only when the loop waits for one, so that none arrives during a
// think. Returns 0.
int runUciInThisThread(int readAhead);
