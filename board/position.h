// The one position of the run: board arrays, game state, the move and undo
// stacks, and the constant geometry used to walk the board.
#pragma once

#include "board/types.h"

inline constexpr int MAX_PLY = 32;

// The most entries one list can need. A side has at most 16 pieces, and the
// FEN reader accepts no more, nor does a move add one: the king and at most
// 15 others. Each other piece lists at most 27 moves, a queen's from a centre
// square of an empty board (14 along the lines, 13 along the diagonals); a
// rook lists at most 14, a bishop 13, a knight 8, and a pawn 12 (three target
// squares, each four promotions) or, before its last step, 4. The king lists
// at most its 8 steps and the 2 castlings, and en passant adds at most 2
// captures. So no list, of all moves or of captures only, exceeds
// 15 x 27 + 8 + 2 + 2 = 417 entries.
inline constexpr int MAX_LIST_ENTRIES = 15 * 27 + 8 + 2 + 2;

// Lists are generated at plies 0 to MAX_PLY - 2 only (the deepest node, at
// MAX_PLY - 1, returns its static score before generating; perft goes less
// deep), one above the other: room for that many full lists means that no
// search or perft ever finds the stack full.
inline constexpr int MOVE_STACK_SIZE = (MAX_PLY - 1) * MAX_LIST_ENTRIES;
inline constexpr int UNDO_STACK_SIZE = 400;

// The fifty-move rule counts plies: a hundred without a capture or pawn move.
inline constexpr int FIFTY_MOVE_PLIES = 100;

extern int squareColor[64];
extern int squarePiece[64];

extern int sideToMove;
extern int otherSide;
extern int castleRights;
extern int enPassantSquare;
extern int fiftyCount;
extern int searchPly;
extern int undoCount;

extern MoveEntry moveStack[MOVE_STACK_SIZE];
extern int plyMoveStart[MAX_PLY];
extern UndoRecord undoStack[UNDO_STACK_SIZE];

// A 10 by 12 board whose border holds -1, so that a step off the board is
// found by one lookup instead of row and column tests.
// clang-format off
inline constexpr int mailbox120[120] = {
  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
  -1,  0,  1,  2,  3,  4,  5,  6,  7, -1,
  -1,  8,  9, 10, 11, 12, 13, 14, 15, -1,
  -1, 16, 17, 18, 19, 20, 21, 22, 23, -1,
  -1, 24, 25, 26, 27, 28, 29, 30, 31, -1,
  -1, 32, 33, 34, 35, 36, 37, 38, 39, -1,
  -1, 40, 41, 42, 43, 44, 45, 46, 47, -1,
  -1, 48, 49, 50, 51, 52, 53, 54, 55, -1,
  -1, 56, 57, 58, 59, 60, 61, 62, 63, -1,
  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

inline constexpr int mailboxIndex[64] = {
  21, 22, 23, 24, 25, 26, 27, 28,
  31, 32, 33, 34, 35, 36, 37, 38,
  41, 42, 43, 44, 45, 46, 47, 48,
  51, 52, 53, 54, 55, 56, 57, 58,
  61, 62, 63, 64, 65, 66, 67, 68,
  71, 72, 73, 74, 75, 76, 77, 78,
  81, 82, 83, 84, 85, 86, 87, 88,
  91, 92, 93, 94, 95, 96, 97, 98,
};

inline constexpr int pieceSlides[6] = {0, 0, 1, 1, 1, 0};
inline constexpr int directionCount[6] = {0, 8, 4, 4, 8, 8};
inline constexpr int directionOffset[6][8] = {
  {  0,   0,   0,  0, 0,  0,  0,  0},
  {-21, -19, -12, -8, 8, 12, 19, 21},
  {-11,  -9,   9, 11, 0,  0,  0,  0},
  {-10,  -1,   1, 10, 0,  0,  0,  0},
  {-11, -10,  -9, -1, 1,  9, 10, 11},
  {-11, -10,  -9, -1, 1,  9, 10, 11},
};

inline constexpr int startPiece[64] = {
  ROOK,  KNIGHT, BISHOP, QUEEN, KING,  BISHOP, KNIGHT, ROOK,
  PAWN,  PAWN,   PAWN,   PAWN,  PAWN,  PAWN,   PAWN,   PAWN,
  EMPTY, EMPTY,  EMPTY,  EMPTY, EMPTY, EMPTY,  EMPTY,  EMPTY,
  EMPTY, EMPTY,  EMPTY,  EMPTY, EMPTY, EMPTY,  EMPTY,  EMPTY,
  EMPTY, EMPTY,  EMPTY,  EMPTY, EMPTY, EMPTY,  EMPTY,  EMPTY,
  EMPTY, EMPTY,  EMPTY,  EMPTY, EMPTY, EMPTY,  EMPTY,  EMPTY,
  PAWN,  PAWN,   PAWN,   PAWN,  PAWN,  PAWN,   PAWN,   PAWN,
  ROOK,  KNIGHT, BISHOP, QUEEN, KING,  BISHOP, KNIGHT, ROOK,
};

inline constexpr int startColor[64] = {
  BLACK, BLACK, BLACK, BLACK, BLACK, BLACK, BLACK, BLACK,
  BLACK, BLACK, BLACK, BLACK, BLACK, BLACK, BLACK, BLACK,
  EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY,
  EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY,
  EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY,
  EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY,
  WHITE, WHITE, WHITE, WHITE, WHITE, WHITE, WHITE, WHITE,
  WHITE, WHITE, WHITE, WHITE, WHITE, WHITE, WHITE, WHITE,
};
// clang-format on

// The four castlings, the one description that generation, make and undo, the
// FEN reader and the tests all read: the right and its FEN letter, the king's
// and the rook's moves, the squares between that must be empty, and the two
// the king crosses and lands on, which must not be attacked. Listed in the
// order the generator appends them, king side first.
struct Castling {
  int right;
  char letter;
  int side;
  int kingFrom, kingTo;
  int rookFrom, rookTo;
  int mustBeEmpty[3];
  int emptyCount;
  int notAttacked[2];
};

// clang-format off
inline constexpr Castling castlings[4] = {
  {CASTLE_WHITE_KING_SIDE,  'K', WHITE, E1, G1, H1, F1, {F1, G1,  0}, 2, {F1, G1}},
  {CASTLE_WHITE_QUEEN_SIDE, 'Q', WHITE, E1, C1, A1, D1, {B1, C1, D1}, 3, {C1, D1}},
  {CASTLE_BLACK_KING_SIDE,  'k', BLACK, E8, G8, H8, F8, {F8, G8,  0}, 2, {F8, G8}},
  {CASTLE_BLACK_QUEEN_SIDE, 'q', BLACK, E8, C8, A8, D8, {B8, C8, D8}, 3, {C8, D8}},
};
// clang-format on

// Resets the game to the initial position. The move stack, the history table
// and the search tables are left as they are.
void setupStartPosition();
