#include "eval/evaluate.h"

#include <algorithm>

#include "board/position.h"

namespace {

constexpr int pieceValue[6] = {100, 350, 350, 500, 1000, 0};

// Piece-square tables as seen by White, rank 8 first; Black reads the entry of
// the mirrored square, that is the grid upside down.
// clang-format off
constexpr int pawnSquareTable[64] = {
    0,   0,   0,   0,   0,   0,   0,   0,
    5,  10,  15,  20,  20,  15,  10,   5,
    4,   8,  12,  16,  16,  12,   8,   4,
    3,   6,   9,  12,  12,   9,   6,   3,
    2,   4,   6,   8,   8,   6,   4,   2,
    1,   2,   3, -10, -10,   3,   2,   1,
    3,   4,   5, -40, -40,   5,   4,   3,
    0,   0,   0,   0,   0,   0,   0,   0,
};

constexpr int knightSquareTable[64] = {
  -10, -10, -10, -10, -10, -10, -10, -10,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   0,   5,  15,  15,   5,   0, -10,
  -10,   0,   5,  15,  15,   5,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -10, -30, -20, -20, -20, -20, -30, -10,
};

// Not symmetric left to right: the c4 bishop is preferred to the f4 one.
constexpr int bishopSquareTable[64] = {
  -10, -10, -10, -10, -10, -10, -10, -10,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   0,   5,  15,  15,   5,   0, -10,
  -10,   0,  10,  15,  15,   5,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,  10,   0,   0,   0,   0,  10, -10,
  -10, -20, -30, -20, -20, -30, -20, -10,
};

constexpr int kingSquareTable[64] = {
  -50, -50, -50, -50, -50, -50, -50, -50,
  -50, -50, -50, -50, -50, -50, -50, -50,
  -50, -50, -50, -50, -50, -50, -50, -50,
  -50, -50, -50, -50, -50, -50, -50, -50,
  -50, -50, -50, -50, -50, -50, -50, -50,
  -50, -50, -50, -50, -50, -50, -50, -50,
  -30, -30, -30, -30, -30, -30, -30, -30,
    0,  20,  40, -30,   0, -30,  40,  20,
};

constexpr int kingEndgameSquareTable[64] = {
    0,  10,  20,  30,  30,  20,  10,   0,
   10,  20,  30,  40,  40,  30,  20,  10,
   20,  30,  40,  50,  50,  40,  30,  20,
   30,  40,  50,  60,  60,  50,  40,  30,
   30,  40,  50,  60,  60,  50,  40,  30,
   20,  30,  40,  50,  50,  40,  30,  20,
   10,  20,  30,  40,  40,  30,  20,  10,
    0,  10,  20,  30,  30,  20,  10,   0,
};

constexpr int mirrorSquare[64] = {
  56, 57, 58, 59, 60, 61, 62, 63,
  48, 49, 50, 51, 52, 53, 54, 55,
  40, 41, 42, 43, 44, 45, 46, 47,
  32, 33, 34, 35, 36, 37, 38, 39,
  24, 25, 26, 27, 28, 29, 30, 31,
  16, 17, 18, 19, 20, 21, 22, 23,
   8,  9, 10, 11, 12, 13, 14, 15,
   0,  1,  2,  3,  4,  5,  6,  7,
};

// Shelter parts of one file, indexed by the row of the file's least advanced
// pawn as the king's side sees it (see frontRow below). A file without the
// king's own pawn reads as row 0, one without an enemy pawn as row 7; row 7
// of the own table cannot hold a pawn and scores nothing.
//                              row  0    1    2    3    4    5    6    7
constexpr int ownPawnShelter[8]   = {-25, -20, -20, -20, -20, -10,   0,   0};
constexpr int enemyPawnShelter[8] = {  0,   0,   0,   0,  -5, -10,   0, -15};
// clang-format on

// Above this much of the opponent's piece material the king should hide behind
// its pawns; at or below it, it should walk to the centre.
constexpr int KING_ENDGAME_MATERIAL = 1200;

// The piece material at which the shelter term counts at face value.
constexpr int KING_SHELTER_SCALE = 3100;

// Every term is written once, for a side known when compiled: scoreKing<WHITE>
// is White's king term and scoreKing<BLACK> Black's, and so on. Rows are read
// as White sees them: row 0 is the eighth rank, the one White's pawns walk
// toward, and Black's rows are turned upside down, so that the same
// comparisons hold for either side.
template <int Side>
constexpr int frontRow(int row) {
  return Side == WHITE ? row : 7 - row;
}

// The square whose table entry Side's piece on square reads: the tables are
// drawn for White, and Black reads them upside down.
template <int Side>
constexpr int tableSquare(int square) {
  return Side == WHITE ? square : mirrorSquare[square];
}

// Scratch state of one call, rebuilt by the first pass: each side's knights,
// bishops, rooks and queens in centipawns, which the opponent's king terms
// read.
int nonPawnMaterial[2];

// Row of each side's least advanced pawn per file, padded by one file on each
// side so that a- and h-pawns look at a neighbour that never holds a pawn. A
// file without a pawn of the side holds the row that reads as 0 for it. No
// pawn ever stands on the two padding files, so they keep these values for
// good and only the eight real files are reset for each call.
int rearPawnRow[2][10] = {
    {frontRow<WHITE>(0), 0, 0, 0, 0, 0, 0, 0, 0, frontRow<WHITE>(0)},
    {frontRow<BLACK>(0), 0, 0, 0, 0, 0, 0, 0, 0, frontRow<BLACK>(0)},
};

// A rook wants a file free of its own pawns, more so when the enemy's are gone
// too, and the rank where the enemy pawns start.
constexpr int ROOK_HALF_OPEN_FILE = 20;
constexpr int ROOK_OPEN_FILE = 30;
constexpr int ROOK_ON_ENEMY_PAWN_RANK = 40;

template <int Side>
int scoreRook(int square) {
  const int file = (square & 7) + 1;
  int value = 0;
  if (frontRow<Side>(rearPawnRow[Side][file]) == 0)
    value +=
        frontRow<Side>(rearPawnRow[Side ^ 1][file]) == 7 ? ROOK_OPEN_FILE : ROOK_HALF_OPEN_FILE;
  if (frontRow<Side>(square >> 3) == 1) value += ROOK_ON_ENEMY_PAWN_RANK;
  return value;
}

// The pawn-structure weights: penalties for a doubled, an isolated and a
// backward pawn, and a passed pawn's gain for each row it has advanced.
constexpr int DOUBLED_PAWN_PENALTY = 10;
constexpr int ISOLATED_PAWN_PENALTY = 20;
constexpr int BACKWARD_PAWN_PENALTY = 8;
constexpr int PASSED_PAWN_PER_ROW = 20;

// The pawn terms, one predicate each. own and enemy are the rear-pawn rows of
// Side's and the enemy's pawns (see rearPawnRow), read through seen, which
// turns a row into Side's view: 0 is the row Side's pawns walk toward, and a
// file without a pawn of its side reads 0 for Side's own pawns and 7 for the
// enemy's. row is the pawn's own row seen the same way, file its padded file.
template <int Side>
constexpr int seen(int rear) {
  return frontRow<Side>(rear);
}

// A pawn with a pawn of its own side behind it on its file.
template <int Side>
bool isDoubledPawn(const int* own, int file, int row) {
  return seen<Side>(own[file]) > row;
}

// A pawn with no pawn of its own side on either neighbouring file.
template <int Side>
bool isIsolatedPawn(const int* own, int file) {
  return seen<Side>(own[file - 1]) == 0 && seen<Side>(own[file + 1]) == 0;
}

// A pawn behind every pawn of its own side on the neighbouring files, which
// cannot come to its aid. Every isolated pawn is backward too; it is scored
// as isolated only.
template <int Side>
bool isBackwardPawn(const int* own, int file, int row) {
  return seen<Side>(own[file - 1]) < row && seen<Side>(own[file + 1]) < row;
}

// A pawn that no enemy pawn ahead of it, on its file or beside it, can stop.
template <int Side>
bool isPassedPawn(const int* enemy, int file, int row) {
  return seen<Side>(enemy[file - 1]) >= row && seen<Side>(enemy[file]) >= row &&
         seen<Side>(enemy[file + 1]) >= row;
}

// Doubled, isolated or backward pawns are weaknesses; a passed pawn gains as it
// advances. Everything of a pawn's term but its table entry.
template <int Side>
int pawnStructure(int square) {
  const int row = frontRow<Side>(square >> 3);
  const int file = (square & 7) + 1;
  const int* own = rearPawnRow[Side];
  const int* enemy = rearPawnRow[Side ^ 1];
  int value = 0;
  if (isDoubledPawn<Side>(own, file, row)) value -= DOUBLED_PAWN_PENALTY;
  if (isIsolatedPawn<Side>(own, file))
    value -= ISOLATED_PAWN_PENALTY;
  else if (isBackwardPawn<Side>(own, file, row))
    value -= BACKWARD_PAWN_PENALTY;
  if (isPassedPawn<Side>(enemy, file, row)) value += (7 - row) * PASSED_PAWN_PER_ROW;
  return value;
}

// How well the pawns of one file cover Side's king: its own pawns close by,
// and no enemy pawn storming up the file.
template <int Side>
int kingFileShelter(int file) {
  return ownPawnShelter[frontRow<Side>(rearPawnRow[Side][file])] +
         enemyPawnShelter[frontRow<Side>(rearPawnRow[Side ^ 1][file])];
}

// The king's middle-game term counts for less as the opponent's attacking
// material comes off; the quotient truncates toward zero. A king on a wing
// counts on the two outer files and half of the inner one; a king in the
// centre fears files opened on and beside it. Kept out of line: inlined into
// the two passes, its shelter sums crowd their registers, which costs about
// 2 % of the search's instructions.
template <int Side>
[[gnu::noinline]] int scoreKing(int square) {
  const int column = square & 7;
  int value = kingSquareTable[tableSquare<Side>(square)];
  if (column <= 2) {
    value += kingFileShelter<Side>(1) + kingFileShelter<Side>(2) + kingFileShelter<Side>(3) / 2;
  } else if (column >= 5) {
    value += kingFileShelter<Side>(8) + kingFileShelter<Side>(7) + kingFileShelter<Side>(6) / 2;
  } else {
    for (int file = column; file <= column + 2; ++file)
      if (frontRow<Side>(rearPawnRow[Side][file]) == 0 &&
          frontRow<Side>(rearPawnRow[Side ^ 1][file]) == 7)
        value -= 10;
  }
  return value * nonPawnMaterial[Side ^ 1] / KING_SHELTER_SCALE;
}

// What the first pass gathers about one side: its material and table terms,
// and the squares of the pieces whose terms read the whole board, in
// ascending order (a board holds at most 64 pieces of a kind).
struct SideTally {
  int pawns[64];
  int rooks[64];
  int kings[64];
  int pawnCount = 0;
  int rookCount = 0;
  int kingCount = 0;
  int pieceMaterial = 0;
  int tableTerms = 0;
};

// One piece of Side in the first pass. Knights and bishops are scored at once,
// since their terms need nothing but their own square.
template <int Side>
inline void tallyPiece(SideTally& tally, int square, int piece) {
  switch (piece) {
    case PAWN: {
      // The least advanced pawn of a file is the one whose row reads highest.
      // Squares come in ascending order, so each white pawn met on a file is
      // less advanced than the one before: only Black's needs the comparison.
      int& rear = rearPawnRow[Side][(square & 7) + 1];
      const int row = square >> 3;
      if (Side == WHITE || frontRow<Side>(row) > frontRow<Side>(rear)) rear = row;
      tally.tableTerms += pawnSquareTable[tableSquare<Side>(square)];
      tally.pawns[tally.pawnCount++] = square;
      break;
    }
    case KNIGHT:
      tally.pieceMaterial += pieceValue[KNIGHT];
      tally.tableTerms += knightSquareTable[tableSquare<Side>(square)];
      break;
    case BISHOP:
      tally.pieceMaterial += pieceValue[BISHOP];
      tally.tableTerms += bishopSquareTable[tableSquare<Side>(square)];
      break;
    case ROOK:
      tally.pieceMaterial += pieceValue[ROOK];
      tally.rooks[tally.rookCount++] = square;
      break;
    case QUEEN:
      tally.pieceMaterial += pieceValue[QUEEN];
      break;
    default:
      tally.kings[tally.kingCount++] = square;
      break;
  }
}

// The second pass for Side: material, table terms, and the terms that read
// the whole board. The king's table depends on the opponent's pieces.
template <int Side>
int sideTotal(const SideTally& tally) {
  int total = tally.pawnCount * pieceValue[PAWN] + tally.pieceMaterial + tally.tableTerms;
  for (int i = 0; i < tally.pawnCount; ++i) total += pawnStructure<Side>(tally.pawns[i]);
  for (int i = 0; i < tally.rookCount; ++i) total += scoreRook<Side>(tally.rooks[i]);
  const bool sheltered = nonPawnMaterial[Side ^ 1] > KING_ENDGAME_MATERIAL;
  for (int i = 0; i < tally.kingCount; ++i) {
    const int square = tally.kings[i];
    total +=
        sheltered ? scoreKing<Side>(square) : kingEndgameSquareTable[tableSquare<Side>(square)];
  }
  return total;
}

}  // namespace

// Material plus positional terms, for the side to move. The first pass gathers
// what the terms need to know about the whole board; the second scores each
// piece whose term depends on it.
int evaluatePosition() {
  // 1. Every file starts without pawns: row 0 for White, 7 for Black.
  for (int file = 1; file <= 8; ++file) {
    rearPawnRow[WHITE][file] = frontRow<WHITE>(0);
    rearPawnRow[BLACK][file] = frontRow<BLACK>(0);
  }

  // 2. The first pass. Unrolled, with the side known in each branch, every
  // square's offsets and every counter are constants or registers: an empty
  // square costs a load and a compare.
  SideTally white;
  SideTally black;
#pragma GCC unroll 64
  for (int square = 0; square < 64; ++square) {
    const int color = squareColor[square];
    if (color == EMPTY) continue;
    if (color == WHITE)
      tallyPiece<WHITE>(white, square, squarePiece[square]);
    else
      tallyPiece<BLACK>(black, square, squarePiece[square]);
  }
  nonPawnMaterial[WHITE] = white.pieceMaterial;
  nonPawnMaterial[BLACK] = black.pieceMaterial;

  // 3. The second pass, then the difference from the side to move's view.
  const int whiteTotal = sideTotal<WHITE>(white);
  const int blackTotal = sideTotal<BLACK>(black);
  const int score = sideToMove == WHITE ? whiteTotal - blackTotal : blackTotal - whiteTotal;

  // 4. Bounded at the edge of the mate range, which a lead of nine queens
  // would otherwise pass: the search would read it as a mate.
  // One unsigned comparison tells a score in range, the common case.
  if (static_cast<unsigned>(score + STATIC_SCORE_LIMIT) <= 2u * STATIC_SCORE_LIMIT) return score;
  return score > 0 ? STATIC_SCORE_LIMIT : -STATIC_SCORE_LIMIT;
}
