#include "board/makemove.h"

#include "board/attacks.h"
#include "board/position.h"

namespace {

// Hands the move to the other side; 1, or 0 with the move taken back when
// the side that has just moved stands in check.
inline int switchSides() {
  sideToMove ^= 1;
  otherSide ^= 1;
  if (isInCheck(otherSide)) {
    undoMove();
    return 0;
  }
  return 1;
}

// Lifts the king and the rook of sideToMove and puts them down on their new
// squares, in that order, for in Chess960 either may land where the other
// stood.
void moveKingAndRook(int kingFrom, int rookFrom, int kingTo, int rookTo) {
  squareColor[kingFrom] = EMPTY;
  squarePiece[kingFrom] = EMPTY;
  squareColor[rookFrom] = EMPTY;
  squarePiece[rookFrom] = EMPTY;
  squareColor[rookTo] = sideToMove;
  squarePiece[rookTo] = ROOK;
  squareColor[kingTo] = sideToMove;
  squarePiece[kingTo] = KING;
}

// Castling, whole: refuse before anything changes, then move king and rook.
// The tests change nothing and any one of them refuses, so the cheap look at
// the squares between comes before the check tests. The last test after the
// move catches what the squares' tests cannot see in Chess960: an attacker
// along the back rank that the rook itself hid from the king's target.
int playCastling(Move move) {
  const Castling& rule = castlingOf(move);
  for (int i = 0; i < rule.emptyCount; ++i)
    if (squareColor[rule.mustBeEmpty[i]] != EMPTY) return 0;
  if (isInCheck(sideToMove)) return 0;
  for (int i = 0; i < rule.attackedCount; ++i)
    if (isSquareAttacked(rule.notAttacked[i], otherSide)) return 0;

  UndoRecord& record = undoStack[undoCount];
  record.move = move;
  record.captured = EMPTY;
  record.castleRights = castleRights;
  record.enPassantSquare = enPassantSquare;
  record.fiftyCount = fiftyCount;
  ++undoCount;
  ++searchPly;

  castleRights &= castlingRules.keepMask[rule.kingFrom];
  enPassantSquare = -1;
  ++fiftyCount;

  moveKingAndRook(rule.kingFrom, rule.rookFrom, rule.kingTo, rule.rookTo);

  return switchSides();
}

void undoCastling(Move move) {
  const Castling& rule = castlingOf(move);
  moveKingAndRook(rule.kingTo, rule.rookTo, rule.kingFrom, rule.rookFrom);
}

}  // namespace

int playMove(Move move) {
  const int from = moveFrom(move);
  const int to = moveTo(move);
  const int flags = moveFlags(move);

  // 1. Castling has its own path.
  if (flags & MOVE_CASTLE) return playCastling(move);

  // 2. The undo record.
  UndoRecord& record = undoStack[undoCount];
  record.move = move;
  record.captured = squarePiece[to];
  record.castleRights = castleRights;
  record.enPassantSquare = enPassantSquare;
  record.fiftyCount = fiftyCount;
  ++undoCount;
  ++searchPly;

  // 3. Rights, en-passant square and the fifty-move counter.
  castleRights &= castlingRules.keepMask[from] & castlingRules.keepMask[to];
  if (flags & MOVE_DOUBLE_PUSH)
    enPassantSquare = sideToMove == WHITE ? to + 8 : to - 8;
  else
    enPassantSquare = -1;
  fiftyCount = (flags & (MOVE_CAPTURE | MOVE_PAWN)) ? 0 : fiftyCount + 1;

  // 4. The board: the mover, a promotion, and a pawn taken en passant.
  squareColor[to] = sideToMove;
  squarePiece[to] = (flags & MOVE_PROMOTION) ? movePromotion(move) : squarePiece[from];
  squareColor[from] = EMPTY;
  squarePiece[from] = EMPTY;
  if (flags & MOVE_EN_PASSANT) {
    const int taken = sideToMove == WHITE ? to + 8 : to - 8;
    squareColor[taken] = EMPTY;
    squarePiece[taken] = EMPTY;
  }

  // 5. Switch sides; the side that has just moved must not stand in check.
  return switchSides();
}

void undoMove() {
  sideToMove ^= 1;
  otherSide ^= 1;
  --searchPly;
  --undoCount;

  const UndoRecord& record = undoStack[undoCount];
  castleRights = record.castleRights;
  enPassantSquare = record.enPassantSquare;
  fiftyCount = record.fiftyCount;
  const Move move = record.move;
  const int from = moveFrom(move);
  const int to = moveTo(move);
  const int flags = moveFlags(move);

  squareColor[from] = sideToMove;
  squarePiece[from] = (flags & MOVE_PROMOTION) ? PAWN : squarePiece[to];
  if (record.captured == EMPTY) {
    squareColor[to] = EMPTY;
    squarePiece[to] = EMPTY;
  } else {
    squareColor[to] = otherSide;
    squarePiece[to] = record.captured;
  }

  // The king and, in Chess960, the rook on the move word's squares are put
  // right here, whatever the lines above left on them.
  if (flags & MOVE_CASTLE) undoCastling(move);
  if (flags & MOVE_EN_PASSANT) {
    const int taken = sideToMove == WHITE ? to + 8 : to - 8;
    squareColor[taken] = otherSide;
    squarePiece[taken] = PAWN;
  }
}
