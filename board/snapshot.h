// A copy of the whole game state: the board, the side to move and its rights
// with the castlings they stand for,
// the counters and the game record. quorvex-uci puts a refused "position"
// back with it, the FEN reader its trial board, and the tests and fuzz checks
// compare states with it.
#pragma once

#include "board/position.h"

struct PositionSnapshot {
  int color[64];
  int piece[64];
  int side, other, rights, enPassant, fifty, ply, undo;
  CastlingRules castling;
  UndoRecord records[UNDO_STACK_SIZE];
};

// The state as it stands.
PositionSnapshot takeSnapshot();

// Puts the state of snapshot back, all of it; the move lists are left for the
// caller to generate.
void restoreSnapshot(const PositionSnapshot& snapshot);

// Whether two states are the same game: every field, and the game records up
// to their length (records above it are free space, whatever they hold).
bool operator==(const PositionSnapshot& a, const PositionSnapshot& b);
