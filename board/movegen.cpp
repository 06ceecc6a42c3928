#include "board/movegen.h"

#include "board/position.h"

int historyScore[64][64];

namespace {

// A move onto an occupied square: the most valuable victim first, then the
// least valuable attacker.
constexpr int captureScore(int victim, int attacker) { return 1000000 + 10 * victim - attacker; }

// Appends one entry at end, the generators' local copy of the list's end.
// The stack is sized for any real search; a list that would not fit loses its
// last entries rather than overwrite memory.
inline void appendEntry(int& end, Move move, int score) {
  if (end >= MOVE_STACK_SIZE) return;
  moveStack[end].move = move;
  moveStack[end].score = score;
  ++end;
}

// The four promotions of one pawn move, knight first: the typed-move rule
// finds the first and reaches the others by their offset.
inline void appendPromotions(int& end, int from, int to, int flags) {
  for (int piece = KNIGHT; piece <= QUEEN; ++piece)
    appendEntry(end, makeMove(from, to, piece, flags | MOVE_PROMOTION), 1000000 + 10 * piece);
}

// addMove's rule: a pawn move onto the last row becomes four promotions;
// anything else is scored by what stands on the target.
inline void appendMove(int& end, int from, int to, int flags) {
  if ((flags & MOVE_PAWN) && (sideToMove == WHITE ? to <= 7 : to >= 56)) {
    appendPromotions(end, from, to, flags);
    return;
  }
  const int score = squareColor[to] == EMPTY ? historyScore[from][to]
                                             : captureScore(squarePiece[to], squarePiece[from]);
  appendEntry(end, makeMove(from, to, 0, flags), score);
}

// The moves of a knight, bishop, rook, queen or king on sq; with capturesOnly
// an empty square adds nothing but a slider's ray goes on through it. What
// stands on each target is known here, so the entry is scored without looking
// again. The ray walks the mailbox index itself, one lookup per step; it stays
// inside the 120 entries because every step from a board square lands on the
// board or on the border around it.
inline void appendPieceMoves(int& end, int sq, int piece, bool capturesOnly, int enemy) {
  const int* history = historyScore[sq];
  const int start = mailboxIndex[sq];
  // With the piece known, unrolling makes every direction's step a constant.
#pragma GCC unroll 8
  for (int d = 0; d < directionCount[piece]; ++d) {
    const int step = directionOffset[piece][d];
    for (int m = start + step; mailbox120[m] != -1; m += step) {
      const int t = mailbox120[m];
      if (squareColor[t] == EMPTY) {
        if (!capturesOnly) appendEntry(end, makeMove(sq, t, 0, 0), history[t]);
        if (!pieceSlides[piece]) break;
        continue;
      }
      if (squareColor[t] == enemy)
        appendEntry(end, makeMove(sq, t, 0, MOVE_CAPTURE), captureScore(squarePiece[t], piece));
      break;
    }
  }
}

// Each kind gets its own copy of the ray walk, with its directions and
// whether it slides known when compiled.
inline void appendMovesOfPiece(int& end, int sq, int piece, bool capturesOnly, int enemy) {
  switch (piece) {
    case KNIGHT:
      appendPieceMoves(end, sq, KNIGHT, capturesOnly, enemy);
      break;
    case BISHOP:
      appendPieceMoves(end, sq, BISHOP, capturesOnly, enemy);
      break;
    case ROOK:
      appendPieceMoves(end, sq, ROOK, capturesOnly, enemy);
      break;
    case QUEEN:
      appendPieceMoves(end, sq, QUEEN, capturesOnly, enemy);
      break;
    default:
      appendPieceMoves(end, sq, KING, capturesOnly, enemy);
      break;
  }
}

// One pawn move of sideToMove: promotions when it reaches the last row, else
// one entry, a capture scored by its victim and a step by the history table.
// A white pawn's targets lie below row 7 and a black pawn's above row 0, so
// row 0 or 7 is always the mover's last row.
inline void appendPawnMove(int& end, int from, int to, int flags) {
  if (to <= 7 || to >= 56) {
    appendPromotions(end, from, to, flags);
    return;
  }
  const int score =
      (flags & MOVE_CAPTURE) ? captureScore(squarePiece[to], PAWN) : historyScore[from][to];
  appendEntry(end, makeMove(from, to, 0, flags), score);
}

// The two diagonal pawn captures, toward file a first.
inline void appendPawnCaptures(int& end, int sq, int side) {
  const int column = sq & 7;
  const int flags = MOVE_CAPTURE | MOVE_PAWN;
  if (side == WHITE) {
    if (column != 0 && squareColor[sq - 9] == BLACK) appendPawnMove(end, sq, sq - 9, flags);
    if (column != 7 && squareColor[sq - 7] == BLACK) appendPawnMove(end, sq, sq - 7, flags);
  } else {
    if (column != 0 && squareColor[sq + 7] == WHITE) appendPawnMove(end, sq, sq + 7, flags);
    if (column != 7 && squareColor[sq + 9] == WHITE) appendPawnMove(end, sq, sq + 9, flags);
  }
}

void appendEnPassant(int& end) {
  const int ep = enPassantSquare;
  if (ep == -1) return;
  const int column = ep & 7;
  const int flags = MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PAWN;
  if (sideToMove == WHITE) {
    if (column != 0 && squareColor[ep + 7] == WHITE && squarePiece[ep + 7] == PAWN)
      appendMove(end, ep + 7, ep, flags);
    if (column != 7 && squareColor[ep + 9] == WHITE && squarePiece[ep + 9] == PAWN)
      appendMove(end, ep + 9, ep, flags);
  } else {
    if (column != 0 && squareColor[ep - 9] == BLACK && squarePiece[ep - 9] == PAWN)
      appendMove(end, ep - 9, ep, flags);
    if (column != 7 && squareColor[ep - 7] == BLACK && squarePiece[ep - 7] == PAWN)
      appendMove(end, ep - 7, ep, flags);
  }
}

// Collects the squares of side's pieces in ascending order, the order the
// generators must visit them in; unrolled, an empty or enemy square costs one
// compare. Returns how many there are.
inline int collectSquaresOf(int side, int* squares) {
  int count = 0;
#pragma GCC unroll 64
  for (int sq = 0; sq < 64; ++sq)
    if (squareColor[sq] == side) squares[count++] = sq;
  return count;
}

}  // namespace

void addMove(int from, int to, int flags) {
  appendMove(plyMoveStart[searchPly + 1], from, to, flags);
}

void addPromotions(int from, int to, int flags) {
  appendPromotions(plyMoveStart[searchPly + 1], from, to, flags);
}

// The list's end is kept in a local while the list is built and stored once,
// so that it can stay in a register.
void generateMoves() {
  const int side = sideToMove;
  const int enemy = otherSide;
  int end = plyMoveStart[searchPly];
  int squares[64];
  const int count = collectSquaresOf(side, squares);
  for (int i = 0; i < count; ++i) {
    const int sq = squares[i];
    const int piece = squarePiece[sq];
    if (piece != PAWN) {
      appendMovesOfPiece(end, sq, piece, false, enemy);
      continue;
    }
    appendPawnCaptures(end, sq, side);
    if (side == WHITE) {
      if (squareColor[sq - 8] == EMPTY) {
        appendPawnMove(end, sq, sq - 8, MOVE_PAWN);
        if (sq >= 48 && squareColor[sq - 16] == EMPTY)
          appendPawnMove(end, sq, sq - 16, MOVE_PAWN | MOVE_DOUBLE_PUSH);
      }
    } else {
      if (squareColor[sq + 8] == EMPTY) {
        appendPawnMove(end, sq, sq + 8, MOVE_PAWN);
        if (sq <= 15 && squareColor[sq + 16] == EMPTY)
          appendPawnMove(end, sq, sq + 16, MOVE_PAWN | MOVE_DOUBLE_PUSH);
      }
    }
  }
  // Castling is listed from the rights alone; playMove decides whether it is
  // allowed now.
  for (int i = 2 * side; i < 2 * side + 2; ++i) {
    const Castling& castling = castlings[i];
    if (castleRights & castling.right)
      appendMove(end, castling.kingFrom, castling.kingTo, MOVE_CASTLE);
  }
  appendEnPassant(end);
  plyMoveStart[searchPly + 1] = end;
}

void generateCaptures() {
  const int side = sideToMove;
  const int enemy = otherSide;
  int end = plyMoveStart[searchPly];
  int squares[64];
  const int count = collectSquaresOf(side, squares);
  for (int i = 0; i < count; ++i) {
    const int sq = squares[i];
    const int piece = squarePiece[sq];
    if (piece != PAWN) {
      appendMovesOfPiece(end, sq, piece, true, enemy);
      continue;
    }
    appendPawnCaptures(end, sq, side);
    // Steps onto the last row, which become promotions.
    if (side == WHITE) {
      if (sq <= 15 && squareColor[sq - 8] == EMPTY) appendPawnMove(end, sq, sq - 8, MOVE_PAWN);
    } else {
      if (sq >= 48 && squareColor[sq + 8] == EMPTY) appendPawnMove(end, sq, sq + 8, MOVE_PAWN);
    }
  }
  appendEnPassant(end);
  plyMoveStart[searchPly + 1] = end;
}
