// Making and taking back moves. Legality is decided here and nowhere else.
#pragma once

#include "board/types.h"

// Makes a move of the current move list. Returns 1 with the move made (one
// more undo record, searchPly and undoCount one higher), or 0 with every field
// as it was when castling is not allowed now or the mover's king would stand
// in check. Call only while undoCount is below 400.
int playMove(Move move);

// Takes back the last move made. Call only while undoCount is at least 1.
void undoMove();
