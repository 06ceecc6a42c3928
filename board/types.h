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

// Squares are numbered as the board arrays hold them: a8 is 0, h8 is 7, a1 is
// 56 and h1 is 63, rank 8 first. The back ranks, where castling happens, are
// named.
// clang-format off
inline constexpr int A8 = 0,  B8 = 1,  C8 = 2,  D8 = 3,  E8 = 4,  F8 = 5,  G8 = 6,  H8 = 7;
inline constexpr int A1 = 56, B1 = 57, C1 = 58, D1 = 59, E1 = 60, F1 = 61, G1 = 62, H1 = 63;
// clang-format on

// The castling rights, one bit each in castleRights.
inline constexpr int CASTLE_WHITE_KING_SIDE = 1;
inline constexpr int CASTLE_WHITE_QUEEN_SIDE = 2;
inline constexpr int CASTLE_BLACK_KING_SIDE = 4;
inline constexpr int CASTLE_BLACK_QUEEN_SIDE = 8;
inline constexpr int ALL_CASTLE_RIGHTS = 15;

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
