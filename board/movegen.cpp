#include "board/movegen.h"

#include "board/position.h"

int historyScore[64][64];

void addMove(int from, int to, int flags) {
  if ((flags & MOVE_PAWN) && (sideToMove == WHITE ? to <= 7 : to >= 56)) {
    addPromotions(from, to, flags);
    return;
  }
  int& end = plyMoveStart[searchPly + 1];
  // The stack is sized for any real search; a list that would not fit loses
  // its last entries rather than overwrite memory.
  if (end >= MOVE_STACK_SIZE) return;
  moveStack[end].move = makeMove(from, to, 0, flags);
  moveStack[end].score = squareColor[to] == EMPTY
                             ? historyScore[from][to]
                             : 1000000 + 10 * squarePiece[to] - squarePiece[from];
  ++end;
}

void addPromotions(int from, int to, int flags) {
  int& end = plyMoveStart[searchPly + 1];
  for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
    if (end >= MOVE_STACK_SIZE) return;
    moveStack[end].move = makeMove(from, to, piece, flags | MOVE_PROMOTION);
    moveStack[end].score = 1000000 + 10 * piece;
    ++end;
  }
}

namespace {

// The moves of a knight, bishop, rook, queen or king on sq; with capturesOnly
// an empty square adds nothing but a slider's ray goes on through it.
void addPieceMoves(int sq, int piece, bool capturesOnly) {
  for (int d = 0; d < directionCount[piece]; ++d) {
    const int step = directionOffset[piece][d];
    int t = mailbox120[mailboxIndex[sq] + step];
    while (t != -1) {
      if (squareColor[t] == EMPTY) {
        if (!capturesOnly) addMove(sq, t, 0);
        if (!pieceSlides[piece]) break;
        t = mailbox120[mailboxIndex[t] + step];
      } else {
        if (squareColor[t] == otherSide) addMove(sq, t, MOVE_CAPTURE);
        break;
      }
    }
  }
}

// The two diagonal pawn captures, toward file a first.
void addPawnCaptures(int sq) {
  const int column = sq & 7;
  if (sideToMove == WHITE) {
    if (column != 0 && squareColor[sq - 9] == BLACK) addMove(sq, sq - 9, MOVE_CAPTURE | MOVE_PAWN);
    if (column != 7 && squareColor[sq - 7] == BLACK) addMove(sq, sq - 7, MOVE_CAPTURE | MOVE_PAWN);
  } else {
    if (column != 0 && squareColor[sq + 7] == WHITE) addMove(sq, sq + 7, MOVE_CAPTURE | MOVE_PAWN);
    if (column != 7 && squareColor[sq + 9] == WHITE) addMove(sq, sq + 9, MOVE_CAPTURE | MOVE_PAWN);
  }
}

void addEnPassant() {
  const int ep = enPassantSquare;
  if (ep == -1) return;
  const int column = ep & 7;
  const int flags = MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PAWN;
  if (sideToMove == WHITE) {
    if (column != 0 && squareColor[ep + 7] == WHITE && squarePiece[ep + 7] == PAWN)
      addMove(ep + 7, ep, flags);
    if (column != 7 && squareColor[ep + 9] == WHITE && squarePiece[ep + 9] == PAWN)
      addMove(ep + 9, ep, flags);
  } else {
    if (column != 0 && squareColor[ep - 9] == BLACK && squarePiece[ep - 9] == PAWN)
      addMove(ep - 9, ep, flags);
    if (column != 7 && squareColor[ep - 7] == BLACK && squarePiece[ep - 7] == PAWN)
      addMove(ep - 7, ep, flags);
  }
}

}  // namespace

void generateMoves() {
  plyMoveStart[searchPly + 1] = plyMoveStart[searchPly];
  for (int sq = 0; sq < 64; ++sq) {
    if (squareColor[sq] != sideToMove) continue;
    const int piece = squarePiece[sq];
    if (piece != PAWN) {
      addPieceMoves(sq, piece, false);
      continue;
    }
    addPawnCaptures(sq);
    if (sideToMove == WHITE) {
      if (squareColor[sq - 8] == EMPTY) {
        addMove(sq, sq - 8, MOVE_PAWN);
        if (sq >= 48 && squareColor[sq - 16] == EMPTY)
          addMove(sq, sq - 16, MOVE_PAWN | MOVE_DOUBLE_PUSH);
      }
    } else {
      if (squareColor[sq + 8] == EMPTY) {
        addMove(sq, sq + 8, MOVE_PAWN);
        if (sq <= 15 && squareColor[sq + 16] == EMPTY)
          addMove(sq, sq + 16, MOVE_PAWN | MOVE_DOUBLE_PUSH);
      }
    }
  }
  // Castling is listed from the rights alone; playMove decides whether it is
  // allowed now.
  if (sideToMove == WHITE) {
    if (castleRights & 1) addMove(60, 62, MOVE_CASTLE);
    if (castleRights & 2) addMove(60, 58, MOVE_CASTLE);
  } else {
    if (castleRights & 4) addMove(4, 6, MOVE_CASTLE);
    if (castleRights & 8) addMove(4, 2, MOVE_CASTLE);
  }
  addEnPassant();
}

void generateCaptures() {
  plyMoveStart[searchPly + 1] = plyMoveStart[searchPly];
  for (int sq = 0; sq < 64; ++sq) {
    if (squareColor[sq] != sideToMove) continue;
    const int piece = squarePiece[sq];
    if (piece != PAWN) {
      addPieceMoves(sq, piece, true);
      continue;
    }
    addPawnCaptures(sq);
    // Steps onto the last row, which become promotions.
    if (sideToMove == WHITE) {
      if (sq <= 15 && squareColor[sq - 8] == EMPTY) addMove(sq, sq - 8, MOVE_PAWN);
    } else {
      if (sq >= 48 && squareColor[sq + 8] == EMPTY) addMove(sq, sq + 8, MOVE_PAWN);
    }
  }
  addEnPassant();
}
