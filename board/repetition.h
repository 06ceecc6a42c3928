// How many times the current position has occurred since the last capture or
// pawn move, found from the from and to squares of the recorded moves alone.
//
// The walk goes back from the last move made, at most fiftyCount + 1 moves.
// counters[sq] is how many of the walked moves left sq minus how many arrived
// on it. tally goes up by one each time a counter changes to a value other
// than 0 and down by one each time a counter comes back to 0, so it reads 0
// only when every counter is 0: each square has been left as often as it was
// entered since that point of the game, and the walk counts an occurrence.
//
// Only squares are compared, never which piece stands on them, whose turn it
// is or which rights are held: two pieces that end on each other's squares,
// for instance, are taken for a repetition of a position that is not the same.
// That is on purpose: the count is the engine's rule of repetition, cheap
// enough for every node of the search, and the game-end report and the
// search's draws both follow it exactly. With chess960 on, the walk also
// ends at a castling: its move word names the king's square and the rook's,
// which is not what the two pieces did.
#pragma once

int countRepetitions();
