// The engine's vocabulary: side and piece codes, and the two records that
// the move and undo stacks hold (the move word itself is board/move.h).
#pragma once

#include <cstdint>

#include "board/move.h"

inline constexpr int WHITE = 0;
inline constexpr int BLACK = 1;

inline constexpr int PAWN = 0;
inline constexpr int KNIGHT = 1;
inline constexpr int BISHOP = 2;
inline constexpr int ROOK = 3;
inline constexpr int QUEEN = 4;
inline constexpr int KING = 5;

// An empty square holds EMPTY in both board arrays; an idle engine plays EMPTY.
inline constexpr int EMPTY = 6;

struct MoveEntry {
  Move move;
  std::int32_t score;
};

struct UndoRecord {
  Move move;
  std::int32_t captured;
  std::int32_t castleRights;
  std::int32_t enPassantSquare;
  std::int32_t fiftyCount;
};
