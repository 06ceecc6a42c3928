#include "board/makemove.h"

#include "board/attacks.h"
#include "board/position.h"

namespace {

// The castling rights that survive a move from or to each square: a king or
// rook leaving its start square, or a rook taken on it, ends the rights that
// need it.
struct CastleKeepTable {
  int mask[64];
};

constexpr CastleKeepTable makeCastleKeepTable() {
  CastleKeepTable table{};
  for (int& mask : table.mask) mask = ALL_CASTLE_RIGHTS;
  for (const Castling& castling : castlings) {
    table.mask[castling.kingFrom] &= ~castling.right;
    table.mask[castling.rookFrom] &= ~castling.right;
  }
  return table;
}

constexpr CastleKeepTable castleKeepTable = makeCastleKeepTable();

// The castling a castling move's king target stands for.
const Castling& castlingTo(int to) {
  switch (to) {
    case G1:
      return castlings[0];
    case C1:
      return castlings[1];
    case G8:
      return castlings[2];
    default:
      return castlings[3];
  }
}

}  // namespace

int playMove(Move move) {
  const int from = moveFrom(move);
  const int to = moveTo(move);
  const int flags = moveFlags(move);

  // 1. Castling: refuse before anything changes, then move the rook. The
  // tests change nothing and any one of them refuses, so the cheap look at
  // the squares between comes before the check test.
  if (flags & MOVE_CASTLE) {
    const Castling& rule = castlingTo(to);
    for (int i = 0; i < rule.emptyCount; ++i)
      if (squareColor[rule.mustBeEmpty[i]] != EMPTY) return 0;
    if (isInCheck(sideToMove)) return 0;
    for (int square : rule.notAttacked)
      if (isSquareAttacked(square, otherSide)) return 0;
    squareColor[rule.rookTo] = squareColor[rule.rookFrom];
    squarePiece[rule.rookTo] = squarePiece[rule.rookFrom];
    squareColor[rule.rookFrom] = EMPTY;
    squarePiece[rule.rookFrom] = EMPTY;
  }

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
  castleRights &= castleKeepTable.mask[from] & castleKeepTable.mask[to];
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
  sideToMove ^= 1;
  otherSide ^= 1;
  if (isInCheck(otherSide)) {
    undoMove();
    return 0;
  }
  return 1;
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

  if (flags & MOVE_CASTLE) {
    const Castling& rule = castlingTo(to);
    squareColor[rule.rookFrom] = sideToMove;
    squarePiece[rule.rookFrom] = ROOK;
    squareColor[rule.rookTo] = EMPTY;
    squarePiece[rule.rookTo] = EMPTY;
  }
  if (flags & MOVE_EN_PASSANT) {
    const int taken = sideToMove == WHITE ? to + 8 : to - 8;
    squareColor[taken] = otherSide;
    squarePiece[taken] = PAWN;
  }
}
