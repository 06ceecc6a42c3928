// Moves in standard algebraic notation ("Nf3", "exd5", "e8=Q+", "O-O"), read
// and written against the root move list, for the tools that read and write
// PGN.
#pragma once

#include "board/move.h"

// Room for one move word as a PGN holds it, glyphs included.
inline constexpr int STANDARD_MOVE_SIZE = 32;

// Finds the one legal move of the root list that written names and makes it;
// trailing "+", "#", "!" and "?" are ignored. Returns 0, with why set, when
// none or more than one does.
int playStandardMove(const char* written, const char** why);

// Writes move, a legal move of the root list (generated), in standard
// notation into text, with "+" or "#" when it checks or mates. The position is
// left as it was, root list included.
void formatStandardMove(Move move, char* text, int size);
