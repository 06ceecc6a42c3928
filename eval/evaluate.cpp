#include "eval/evaluate.h"

#include "board/position.h"

namespace {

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

// Shelter parts of one file, indexed by the row of the least advanced pawn
// stored in rearPawnRow. An empty file reads as row 0 for White and row 7 for
// Black; the row no pawn can stand on (White 7, Black 0) scores nothing.
//                                      row  0    1    2    3    4    5    6    7
constexpr int whiteKingOwnPawnShelter[8]   = {-25, -20, -20, -20, -20, -10,   0,   0};
constexpr int whiteKingEnemyPawnShelter[8] = {  0,   0,   0,   0,  -5, -10,   0, -15};
constexpr int blackKingOwnPawnShelter[8]   = {  0,   0, -10, -20, -20, -20, -20, -25};
constexpr int blackKingEnemyPawnShelter[8] = {-15,   0, -10,  -5,   0,   0,   0,   0};
// clang-format on

// Above this much of the opponent's piece material the king should hide behind
// its pawns; at or below it, it should walk to the centre.
constexpr int KING_ENDGAME_MATERIAL = 1200;

// The piece material at which the shelter term counts at face value.
constexpr int KING_SHELTER_SCALE = 3100;

// Scratch state of one call, rebuilt by the first pass.
int pieceMaterial[2];
int pawnMaterial[2];

// Row of each side's least advanced pawn per file, padded by one file on each
// side so that a- and h-pawns look at a neighbour that never holds a pawn.
int rearPawnRow[2][10];

constexpr int NO_WHITE_PAWN_ROW = 0;
constexpr int NO_BLACK_PAWN_ROW = 7;

// A rook wants a file free of its own pawns, more so when the enemy's are gone
// too, and the rank where the enemy pawns start.
int scoreWhiteRook(int square) {
  const int file = (square & 7) + 1;
  int value = 0;
  if (rearPawnRow[WHITE][file] == NO_WHITE_PAWN_ROW)
    value += rearPawnRow[BLACK][file] == NO_BLACK_PAWN_ROW ? 30 : 20;
  if (square >> 3 == 1) value += 40;
  return value;
}

int scoreBlackRook(int square) {
  const int file = (square & 7) + 1;
  int value = 0;
  if (rearPawnRow[BLACK][file] == NO_BLACK_PAWN_ROW)
    value += rearPawnRow[WHITE][file] == NO_WHITE_PAWN_ROW ? 30 : 20;
  if (square >> 3 == 6) value += 40;
  return value;
}

// Doubled, isolated or backward pawns are weaknesses; a passed pawn gains as it
// advances. Everything of a pawn's term but its table entry.
int whitePawnStructure(int square) {
  const int row = square >> 3;
  const int file = (square & 7) + 1;
  const int* own = rearPawnRow[WHITE];
  const int* enemy = rearPawnRow[BLACK];
  int value = 0;
  if (own[file] > row) value -= 10;
  if (own[file - 1] == NO_WHITE_PAWN_ROW && own[file + 1] == NO_WHITE_PAWN_ROW)
    value -= 20;
  else if (own[file - 1] < row && own[file + 1] < row)
    value -= 8;
  if (enemy[file - 1] >= row && enemy[file] >= row && enemy[file + 1] >= row)
    value += (7 - row) * 20;
  return value;
}

int blackPawnStructure(int square) {
  const int row = square >> 3;
  const int file = (square & 7) + 1;
  const int* own = rearPawnRow[BLACK];
  const int* enemy = rearPawnRow[WHITE];
  int value = 0;
  if (own[file] < row) value -= 10;
  if (own[file - 1] == NO_BLACK_PAWN_ROW && own[file + 1] == NO_BLACK_PAWN_ROW)
    value -= 20;
  else if (own[file - 1] > row && own[file + 1] > row)
    value -= 8;
  if (enemy[file - 1] <= row && enemy[file] <= row && enemy[file + 1] <= row) value += row * 20;
  return value;
}

// The king's middle-game term counts for less as the opponent's attacking
// material comes off; the quotient truncates toward zero.
int scaleByMaterial(int value, int opponentPieceMaterial) {
  return value * opponentPieceMaterial / KING_SHELTER_SCALE;
}

}  // namespace

int scoreWhitePawn(int square) { return pawnSquareTable[square] + whitePawnStructure(square); }

int scoreBlackPawn(int square) {
  return pawnSquareTable[mirrorSquare[square]] + blackPawnStructure(square);
}

// How well the pawns of one file cover the king: its own pawns close by, and
// no enemy pawn storming up the file.
int whiteKingFileShelter(int file) {
  return whiteKingOwnPawnShelter[rearPawnRow[WHITE][file]] +
         whiteKingEnemyPawnShelter[rearPawnRow[BLACK][file]];
}

int blackKingFileShelter(int file) {
  return blackKingOwnPawnShelter[rearPawnRow[BLACK][file]] +
         blackKingEnemyPawnShelter[rearPawnRow[WHITE][file]];
}

// A king on a wing counts on the two outer files and half of the inner one; a
// king in the centre fears files opened on and beside it.
int scoreWhiteKing(int square) {
  const int column = square & 7;
  int value = kingSquareTable[square];
  if (column <= 2) {
    value += whiteKingFileShelter(1) + whiteKingFileShelter(2) + whiteKingFileShelter(3) / 2;
  } else if (column >= 5) {
    value += whiteKingFileShelter(8) + whiteKingFileShelter(7) + whiteKingFileShelter(6) / 2;
  } else {
    for (int file = column; file <= column + 2; ++file)
      if (rearPawnRow[WHITE][file] == NO_WHITE_PAWN_ROW &&
          rearPawnRow[BLACK][file] == NO_BLACK_PAWN_ROW)
        value -= 10;
  }
  return scaleByMaterial(value, pieceMaterial[BLACK]);
}

int scoreBlackKing(int square) {
  const int column = square & 7;
  int value = kingSquareTable[mirrorSquare[square]];
  if (column <= 2) {
    value += blackKingFileShelter(1) + blackKingFileShelter(2) + blackKingFileShelter(3) / 2;
  } else if (column >= 5) {
    value += blackKingFileShelter(8) + blackKingFileShelter(7) + blackKingFileShelter(6) / 2;
  } else {
    for (int file = column; file <= column + 2; ++file)
      if (rearPawnRow[WHITE][file] == NO_WHITE_PAWN_ROW &&
          rearPawnRow[BLACK][file] == NO_BLACK_PAWN_ROW)
        value -= 10;
  }
  return scaleByMaterial(value, pieceMaterial[WHITE]);
}

// Material plus positional terms, for the side to move. The first pass gathers
// what the terms need to know about the whole board; the second scores each
// piece whose term depends on it.
int evaluatePosition() {
  // 1. Reset the scratch state; the material is summed in locals below.
  for (int file = 0; file < 10; ++file) {
    rearPawnRow[WHITE][file] = NO_WHITE_PAWN_ROW;
    rearPawnRow[BLACK][file] = NO_BLACK_PAWN_ROW;
  }

  // 2. Material, the least advanced pawn of each file, and at once the table
  // terms of knights and bishops, which need nothing but their own square.
  // The squares of pawns, rooks and kings, whose terms read all of this, are
  // noted in ascending order so that the second pass visits only them (a
  // board holds at most 64 pieces of a kind).
  //
  // Unrolled, with the colour and the piece dispatched together, every
  // square's offsets and every counter are constants or registers: an empty
  // square costs a load and a compare, a piece a jump and two or three adds.
  int whitePawns[64];
  int blackPawns[64];
  int whiteRooks[64];
  int blackRooks[64];
  int whiteKings[64];
  int blackKings[64];
  int whitePawnCount = 0, blackPawnCount = 0;
  int whiteRookCount = 0, blackRookCount = 0;
  int whiteKingCount = 0, blackKingCount = 0;
  int whitePieceMaterial = 0, blackPieceMaterial = 0;
  int whiteTableTerms = 0, blackTableTerms = 0;
#pragma GCC unroll 64
  for (int square = 0; square < 64; ++square) {
    const int color = squareColor[square];
    if (color == EMPTY) continue;
    const int piece = squarePiece[square];
    // Pawns, half of the pieces on most boards, are told apart first.
    if (piece == PAWN) {
      const int file = (square & 7) + 1;
      const int row = square >> 3;
      if (color == WHITE) {
        // Rows grow with the squares, so the last white pawn met on a file is
        // its least advanced one.
        rearPawnRow[WHITE][file] = row;
        whiteTableTerms += pawnSquareTable[square];
        whitePawns[whitePawnCount++] = square;
      } else {
        // The first black pawn met on a file is its least advanced one.
        if (rearPawnRow[BLACK][file] > row) rearPawnRow[BLACK][file] = row;
        blackTableTerms += pawnSquareTable[mirrorSquare[square]];
        blackPawns[blackPawnCount++] = square;
      }
      continue;
    }
    switch (8 * color + piece) {
      case 8 * WHITE + KNIGHT:
        whitePieceMaterial += pieceValue[KNIGHT];
        whiteTableTerms += knightSquareTable[square];
        break;
      case 8 * BLACK + KNIGHT:
        blackPieceMaterial += pieceValue[KNIGHT];
        blackTableTerms += knightSquareTable[mirrorSquare[square]];
        break;
      case 8 * WHITE + BISHOP:
        whitePieceMaterial += pieceValue[BISHOP];
        whiteTableTerms += bishopSquareTable[square];
        break;
      case 8 * BLACK + BISHOP:
        blackPieceMaterial += pieceValue[BISHOP];
        blackTableTerms += bishopSquareTable[mirrorSquare[square]];
        break;
      case 8 * WHITE + ROOK:
        whitePieceMaterial += pieceValue[ROOK];
        whiteRooks[whiteRookCount++] = square;
        break;
      case 8 * BLACK + ROOK:
        blackPieceMaterial += pieceValue[ROOK];
        blackRooks[blackRookCount++] = square;
        break;
      case 8 * WHITE + QUEEN:
        whitePieceMaterial += pieceValue[QUEEN];
        break;
      case 8 * BLACK + QUEEN:
        blackPieceMaterial += pieceValue[QUEEN];
        break;
      case 8 * WHITE + KING:
        whiteKings[whiteKingCount++] = square;
        break;
      case 8 * BLACK + KING:
        blackKings[blackKingCount++] = square;
        break;
      default:
        break;
    }
  }
  pieceMaterial[WHITE] = whitePieceMaterial;
  pieceMaterial[BLACK] = blackPieceMaterial;
  pawnMaterial[WHITE] = whitePawnCount * pieceValue[PAWN];
  pawnMaterial[BLACK] = blackPawnCount * pieceValue[PAWN];

  // 3. White's and Black's totals start from material.
  int whiteTotal = pawnMaterial[WHITE] + pieceMaterial[WHITE] + whiteTableTerms;
  int blackTotal = pawnMaterial[BLACK] + pieceMaterial[BLACK] + blackTableTerms;

  // 4. The terms that read the whole board: pawn structure, rook files and
  // kings, whose table depends on the opponent's pieces.
  for (int i = 0; i < whitePawnCount; ++i) whiteTotal += whitePawnStructure(whitePawns[i]);
  for (int i = 0; i < blackPawnCount; ++i) blackTotal += blackPawnStructure(blackPawns[i]);
  for (int i = 0; i < whiteRookCount; ++i) whiteTotal += scoreWhiteRook(whiteRooks[i]);
  for (int i = 0; i < blackRookCount; ++i) blackTotal += scoreBlackRook(blackRooks[i]);
  const int whiteKingSheltered = pieceMaterial[BLACK] > KING_ENDGAME_MATERIAL;
  const int blackKingSheltered = pieceMaterial[WHITE] > KING_ENDGAME_MATERIAL;
  for (int i = 0; i < whiteKingCount; ++i) {
    const int square = whiteKings[i];
    whiteTotal += whiteKingSheltered ? scoreWhiteKing(square) : kingEndgameSquareTable[square];
  }
  for (int i = 0; i < blackKingCount; ++i) {
    const int square = blackKings[i];
    blackTotal +=
        blackKingSheltered ? scoreBlackKing(square) : kingEndgameSquareTable[mirrorSquare[square]];
  }

  // 5. From the side to move's point of view.
  return sideToMove == WHITE ? whiteTotal - blackTotal : blackTotal - whiteTotal;
}
