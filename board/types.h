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
// 56 and h1 is 63, rank 8 first.
// clang-format off
enum Square : int {
  A8, B8, C8, D8, E8, F8, G8, H8,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A1, B1, C1, D1, E1, F1, G1, H1,
};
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
