// The move word: how a move is packed into 32 bits, read back, and written
// in coordinates. Every layer speaks it, from generation to the front ends.
#pragma once

#include <cstdint>

inline constexpr int MOVE_CAPTURE = 1;
inline constexpr int MOVE_CASTLE = 2;
inline constexpr int MOVE_EN_PASSANT = 4;
inline constexpr int MOVE_DOUBLE_PUSH = 8;
inline constexpr int MOVE_PAWN = 16;
inline constexpr int MOVE_PROMOTION = 32;

// Four bytes, least significant first: from, to, promotion, flags. Two moves
// are the same move exactly when their words are equal; 0 is "no move".
using Move = std::uint32_t;

constexpr Move encodeMove(int from, int to, int promotion, int flags) {
  return static_cast<Move>(from) | static_cast<Move>(to) << 8 | static_cast<Move>(promotion) << 16 |
         static_cast<Move>(flags) << 24;
}
constexpr int moveFrom(Move move) { return static_cast<int>(move & 0xff); }
constexpr int moveTo(Move move) { return static_cast<int>(move >> 8 & 0xff); }
constexpr int movePromotion(Move move) { return static_cast<int>(move >> 16 & 0xff); }
constexpr int moveFlags(Move move) { return static_cast<int>(move >> 24); }

// The square that a file letter and a rank digit name ("e4" is 36). Neither
// character is checked: the readers that need a real square check them first,
// and the typed-move rule relies on the formula as it stands ("i2" is a1).
constexpr int squareOfText(int file, int rank) { return (file - 'a') + 8 * (8 - (rank - '0')); }

// The coordinate text of move ("e2e4", "e7e8q") in a static buffer that the
// next call overwrites.
const char* formatMove(Move move);
