// The legal moves of the position, as the front ends, the tools, the page's
// entry and the tests ask for them: the generated list filtered by playMove.
// perft and the search keep loops of their own, tuned for their speed.
#pragma once

#include "board/types.h"

// More than the 218 legal moves that the most crowded reachable position has
// (the FEN reader refuses material no game reaches).
inline constexpr int MAX_LEGAL_MOVES = 256;

// Writes the legal moves of the side to move into moves (room for
// MAX_LEGAL_MOVES), in generation order, and returns how many. Ply
// searchPly's list is generated afresh and left so; the position is as it
// was. Call only while undoCount is below 400.
int legalMoves(Move* moves);

// Whether the side to move has a legal move, stopping at the first one. Ply
// searchPly's list is generated afresh and left so; the position is as it
// was. Call only while undoCount is below 400.
bool hasLegalMove();

// The legal move whose coordinate text (formatMove's) is exactly text, or 0:
// a promotion needs its lowercase letter, and nothing may follow the move.
// Ply searchPly's list is generated afresh; the position is as it was.
Move findMove(const char* text);
