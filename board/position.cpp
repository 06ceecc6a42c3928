/*
 * Storage for the global state that generation, playMove and undoMove change in place, plus its
 * reset for a new game.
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

void setupStartPosition() {
  for (int sq = 0; sq < 64; ++sq) {
    squarePiece[sq] = startPiece[sq];
    squareColor[sq] = startColor[sq];
  }
  sideToMove = WHITE;
  otherSide = BLACK;
  castleRights = ALL_CASTLE_RIGHTS;
  // None is -1, since 0 is a real square.
  enPassantSquare = -1;
  fiftyCount = 0;
  searchPly = 0;
  undoCount = 0;
  // Generation reads ply 0's start but writes only the next ply's, so it is set here.
  plyMoveStart[0] = 0;
}
