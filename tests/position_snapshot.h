// A copy of the whole game state, for tests and the fuzzing harness that
// check an operation left the position exactly as it found it.
#pragma once

#include <cstring>

#include "board/position.h"

// Everything a move and its take-back may touch, for before/after comparisons.
struct PositionSnapshot {
  int color[64];
  int piece[64];
  int side, other, rights, enPassant, fifty, ply, undo;

  static PositionSnapshot take() {
    PositionSnapshot s;
    std::memcpy(s.color, squareColor, sizeof s.color);
    std::memcpy(s.piece, squarePiece, sizeof s.piece);
    s.side = sideToMove;
    s.other = otherSide;
    s.rights = castleRights;
    s.enPassant = enPassantSquare;
    s.fifty = fiftyCount;
    s.ply = searchPly;
    s.undo = undoCount;
    return s;
  }
  bool operator==(const PositionSnapshot& o) const {
    return std::memcmp(color, o.color, sizeof color) == 0 &&
           std::memcmp(piece, o.piece, sizeof piece) == 0 && side == o.side && other == o.other &&
           rights == o.rights && enPassant == o.enPassant && fifty == o.fifty && ply == o.ply &&
           undo == o.undo;
  }
};
