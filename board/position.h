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

// Whether castling follows the Chess960 rules: the kings and rooks may start
// on other files, and a castling's move word names the rook's square (king
// takes own rook, as UCI writes it) instead of the king's target. Off, the
// engine plays standard chess exactly; only quorvex-uci, the tools and the
// tests turn it on, with setChess960.
extern int chess960;

// One castling, as generation, make and undo, the FEN reader and writer and
// the tests all read it: the right and its standard FEN letter, the king's
// and the rook's moves, the square its move word targets, the squares that
// must be empty (every square either piece passes or lands on, but the two
// pieces' own), and the squares the king crosses or lands on, which must not
// be attacked (its own is the check test's). Five squares are the most any
// start needs: king on b1 with the rook on h1, or on g1 with the rook on a1.
struct Castling {
  int right;
  char letter;
  int side;
  int kingFrom, kingTo;
  int rookFrom, rookTo;
  int moveTo;
  int mustBeEmpty[6];
  int emptyCount;
  int notAttacked[6];
  int attackedCount;
};

// The four castlings of the game, king side first, White first, in the order
// the generator appends them; the rights that survive a move from or to each
// square (a king or rook leaving its start square, or a rook taken on it,
// ends the rights that need it); and for each square the castling whose move
// word targets it (-1 for none).
struct CastlingRules {
  Castling castlings[4];
  int keepMask[64];
  int byTarget[64];
};

// Castling i (its right 1 << i) for the king on kingFrom and the rook on
// rookFrom: its targets and the squares it needs empty and unattacked.
constexpr Castling describeCastling(int i, int kingFrom, int rookFrom, bool kingTakesRook) {
  Castling c{};
  const int side = i < 2 ? WHITE : BLACK;
  const int backRank = side == WHITE ? A1 : A8;
  const bool kingSide = i % 2 == 0;
  c.right = 1 << i;
  c.letter = "KQkq"[i];
  c.side = side;
  c.kingFrom = kingFrom;
  c.kingTo = backRank + (kingSide ? 6 : 2);
  c.rookFrom = rookFrom;
  c.rookTo = backRank + (kingSide ? 5 : 3);
  c.moveTo = kingTakesRook ? c.rookFrom : c.kingTo;
  int low = c.kingFrom;
  int high = c.kingFrom;
  const int ends[3] = {c.kingTo, c.rookFrom, c.rookTo};
  for (const int sq : ends) {
    low = sq < low ? sq : low;
    high = sq > high ? sq : high;
  }
  // All on one rank, so at most six squares besides the king's and the rook's.
  for (int sq = low; sq <= high && c.emptyCount < 6; ++sq)
    if (sq != c.kingFrom && sq != c.rookFrom) c.mustBeEmpty[c.emptyCount++] = sq;
  const int step = c.kingTo > c.kingFrom ? 1 : -1;
  for (int sq = c.kingFrom; sq != c.kingTo && c.attackedCount < 6;) {
    sq += step;
    c.notAttacked[c.attackedCount++] = sq;
  }
  return c;
}

// The rules for kings on kingSquare[side] and the castling rooks on
// rookSquare[i], in the order of castlings; with kingTakesRook the move words
// target the rooks. The squares are not checked: the FEN reader and the
// start-position setup pass a king between its rooks on its back rank.
constexpr CastlingRules describeCastlings(const int kingSquare[2], const int rookSquare[4],
                                          bool kingTakesRook) {
  CastlingRules rules{};
  for (int& mask : rules.keepMask) mask = ALL_CASTLE_RIGHTS;
  for (int& index : rules.byTarget) index = -1;
  for (int i = 0; i < 4; ++i) {
    const Castling c = describeCastling(i, kingSquare[i / 2], rookSquare[i], kingTakesRook);
    rules.castlings[i] = c;
    rules.keepMask[c.kingFrom] &= ~c.right;
    rules.keepMask[c.rookFrom] &= ~c.right;
    rules.byTarget[c.moveTo] = i;
  }
  return rules;
}

inline constexpr int STANDARD_KING_SQUARES[2] = {E1, E8};
inline constexpr int STANDARD_ROOK_SQUARES[4] = {H1, A1, H8, A8};

// The standard game's castlings with the move words its programs speak
// (king to g1 or c1).
inline constexpr CastlingRules STANDARD_CASTLING_RULES =
    describeCastlings(STANDARD_KING_SQUARES, STANDARD_ROOK_SQUARES, false);

extern CastlingRules castlingRules;

// The castling a castling move word stands for.
inline const Castling& castlingOf(Move move) {
  return castlingRules.castlings[castlingRules.byTarget[moveTo(move)]];
}

// Sets castlingRules for these kings and rooks, the move words as chess960
// asks.
void setCastlingSquares(const int kingSquare[2], const int rookSquare[4]);

// Turns the Chess960 rules on or off. The castlings of the position keep
// their squares and their move words follow the new setting; turned off,
// the rights whose king or rook is not on its standard square end, for the
// standard game has no move for them.
void setChess960(int on);

// Resets the game to the initial position. The move stack, the history table
// and the search tables are left as they are.
void setupStartPosition();
