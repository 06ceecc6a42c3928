// The engine's vocabulary: side and piece codes, the move word and the two
// records that the move and undo stacks hold.
#pragma once

#include <cstdint>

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

inline constexpr int MOVE_CAPTURE = 1;
inline constexpr int MOVE_CASTLE = 2;
inline constexpr int MOVE_EN_PASSANT = 4;
inline constexpr int MOVE_DOUBLE_PUSH = 8;
inline constexpr int MOVE_PAWN = 16;
inline constexpr int MOVE_PROMOTION = 32;

// Four bytes, least significant first: from, to, promotion, flags. Two moves
// are the same move exactly when their words are equal; 0 is "no move".
using Move = std::uint32_t;

constexpr Move makeMove(int from, int to, int promotion, int flags) {
  return static_cast<Move>(from) | static_cast<Move>(to) << 8 | static_cast<Move>(promotion) << 16 |
         static_cast<Move>(flags) << 24;
}
constexpr int moveFrom(Move move) { return static_cast<int>(move & 0xff); }
constexpr int moveTo(Move move) { return static_cast<int>(move >> 8 & 0xff); }
constexpr int movePromotion(Move move) { return static_cast<int>(move >> 16 & 0xff); }
constexpr int moveFlags(Move move) { return static_cast<int>(move >> 24); }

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
