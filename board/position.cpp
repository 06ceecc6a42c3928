/*
 * Holds the one set of globals that describe the current game and rebuilds castlingRules when the
 * castling squares or style change. Both setChess960 and setupStartPosition go through
 * setCastlingSquares, which reads chess960 as it stands, so the flag must be set before that call.
 */
#include "board/position.h"

int squareColor[64];
int squarePiece[64];

int sideToMove;
int otherSide;
int castleRights;
int enPassantSquare;
int fiftyCount;
int searchPly;
int undoCount;

MoveEntry moveStack[MOVE_STACK_SIZE];
int plyMoveStart[MAX_PLY];
UndoRecord undoStack[UNDO_STACK_SIZE];

int chess960 = 0;
CastlingRules castlingRules = STANDARD_CASTLING_RULES;

void setCastlingSquares(const int kingSquare[2], const int rookSquare[4]) {
  castlingRules = describeCastlings(kingSquare, rookSquare, chess960 != 0);
}

void setChess960(int on) {
  chess960 = on != 0 ? 1 : 0;
  // A side's two castlings share one king square, so entries 0 and 2 give both kings.
  int kings[2] = {castlingRules.castlings[0].kingFrom, castlingRules.castlings[2].kingFrom};
  int rooks[4];
  for (int i = 0; i < 4; ++i) rooks[i] = castlingRules.castlings[i].rookFrom;
  if (!chess960) {
    for (int i = 0; i < 4; ++i) {
      // A white king on f1 differs from e1 in castlings 0 and 1, so rights of 15 become 12.
      const Castling& standard = STANDARD_CASTLING_RULES.castlings[i];
      const Castling& now = castlingRules.castlings[i];
      if (now.kingFrom != standard.kingFrom || now.rookFrom != standard.rookFrom)
        castleRights &= ~now.right;
    }
    for (int side = WHITE; side <= BLACK; ++side) kings[side] = STANDARD_KING_SQUARES[side];
    for (int i = 0; i < 4; ++i) rooks[i] = STANDARD_ROOK_SQUARES[i];
  }
  setCastlingSquares(kings, rooks);
}

void setupStartPosition() {
  for (int sq = 0; sq < 64; ++sq) {
    squarePiece[sq] = startPiece[sq];
    squareColor[sq] = startColor[sq];
  }
  // chess960 keeps its value here: when it is on, these castlings target h1, a1, h8 and a8.
  setCastlingSquares(STANDARD_KING_SQUARES, STANDARD_ROOK_SQUARES);
  sideToMove = WHITE;
  otherSide = BLACK;
  castleRights = ALL_CASTLE_RIGHTS;
  enPassantSquare = -1;
  fiftyCount = 0;
  searchPly = 0;
  undoCount = 0;
  plyMoveStart[0] = 0;
}
