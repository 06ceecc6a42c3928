#include "board/movegen.h"

#include "board/position.h"

int historyScore[64][64];

namespace {

// Both generators are written once for either side, with the side and whether
// only captures are wanted known when compiled: every pawn offset and row test
// below is then a constant.

// The step of a pawn of Side toward the enemy's back rank.
template <int Side>
constexpr int forward = Side == WHITE ? -8 : 8;

// The row of square counted from Side's own back rank: 0 for White's first
// rank and Black's eighth, 7 for the rank where Side's pawns promote.
template <int Side>
constexpr int relativeRow(int square) {
  return Side == WHITE ? 7 - (square >> 3) : square >> 3;
}

// A move onto an occupied square: the most valuable victim first, then the
// least valuable attacker.
constexpr int captureScore(int victim, int attacker) { return 1000000 + 10 * victim - attacker; }

// Appends one entry at end, the generators' local copy of the list's end.
// The stack holds the longest list at every ply that generates one
// (MOVE_STACK_SIZE), so the test never bites for a position the FEN reader
// accepts; it stays so that no position, however it was made, can write past
// the stack's end.
inline void appendEntry(int& end, Move move, int score) {
  if (end >= MOVE_STACK_SIZE) return;
  moveStack[end].move = move;
  moveStack[end].score = score;
  ++end;
}

// The four promotions of one pawn move, knight first: the typed-move rule
// finds the first and reaches the others by their offset.
inline void addPromotions(int& end, int from, int to, int flags) {
  for (int piece = KNIGHT; piece <= QUEEN; ++piece)
    appendEntry(end, encodeMove(from, to, piece, flags | MOVE_PROMOTION), 1000000 + 10 * piece);
}

// The one scoring rule of the generators: a pawn move onto Side's last row
// becomes four promotions; any other move is scored by what stands on its
// target. En passant's target is empty, so it takes the history count like a
// quiet move. Castling is listed from the rights alone, before anything
// checks the squares between, so it is scored the same way: as a quiet move
// when the king's target is empty, and as a capture of whatever stands there
// when it is not (in the start position, the king taking its own knight on
// g1). The order this gives is part of the fixed search: playMove refuses
// such a castling, and the score only places it in the list.
template <int Side>
inline void addMove(int& end, int from, int to, int flags) {
  if ((flags & MOVE_PAWN) && relativeRow<Side>(to) == 7) {
    addPromotions(end, from, to, flags);
    return;
  }
  const int score = squareColor[to] == EMPTY ? historyScore[from][to]
                                             : captureScore(squarePiece[to], squarePiece[from]);
  appendEntry(end, encodeMove(from, to, 0, flags), score);
}

// The castlings of Side that its rights allow, as entries. In standard chess
// each is scored as addMove scores any move onto its king target; in Chess960
// the target is the king's own rook, so it takes the history count like a
// quiet move.
template <int Side, bool Chess960>
inline void addCastlings(int& end, const CastlingRules& rules) {
  for (int i = 2 * Side; i < 2 * Side + 2; ++i) {
    const Castling& castling = rules.castlings[i];
    if (!(castleRights & castling.right)) continue;
    const int from = castling.kingFrom;
    const int to = castling.moveTo;
    const int score = Chess960 || squareColor[to] == EMPTY
                          ? historyScore[from][to]
                          : captureScore(squarePiece[to], squarePiece[from]);
    appendEntry(end, encodeMove(from, to, 0, MOVE_CASTLE), score);
  }
}

// The moves of a knight, bishop, rook, queen or king of Side on sq; with
// CapturesOnly an empty square adds nothing but a slider's ray goes on through
// it. The ray walks the mailbox index itself, one lookup per step; it stays
// inside the 120 entries because every step from a board square lands on the
// board or on the border around it.
template <int Side, bool CapturesOnly, int Piece>
inline void addPieceMoves(int& end, int sq) {
  const int start = mailboxIndex[sq];
  // With the piece known, unrolling makes every direction's step a constant.
#pragma GCC unroll 8
  for (int d = 0; d < directionCount[Piece]; ++d) {
    const int step = directionOffset[Piece][d];
    for (int m = start + step; mailbox120[m] != -1; m += step) {
      const int t = mailbox120[m];
      if (squareColor[t] == EMPTY) {
        if (!CapturesOnly) addMove<Side>(end, sq, t, 0);
        if (!pieceSlides[Piece]) break;
        continue;
      }
      if (squareColor[t] == (Side ^ 1)) addMove<Side>(end, sq, t, MOVE_CAPTURE);
      break;
    }
  }
}

// Each kind gets its own copy of the ray walk, with its directions and
// whether it slides known when compiled.
template <int Side, bool CapturesOnly>
inline void addMovesOfPiece(int& end, int sq, int piece) {
  switch (piece) {
    case KNIGHT:
      addPieceMoves<Side, CapturesOnly, KNIGHT>(end, sq);
      break;
    case BISHOP:
      addPieceMoves<Side, CapturesOnly, BISHOP>(end, sq);
      break;
    case ROOK:
      addPieceMoves<Side, CapturesOnly, ROOK>(end, sq);
      break;
    case QUEEN:
      addPieceMoves<Side, CapturesOnly, QUEEN>(end, sq);
      break;
    default:
      addPieceMoves<Side, CapturesOnly, KING>(end, sq);
      break;
  }
}

// The pawn of Side on sq: its two diagonal captures, toward file a first,
// then its step and double step; with CapturesOnly, only a step onto the last
// row, which becomes promotions.
template <int Side, bool CapturesOnly>
inline void addPawnMoves(int& end, int sq) {
  const int column = sq & 7;
  const int ahead = sq + forward<Side>;
  const int capture = MOVE_CAPTURE | MOVE_PAWN;
  if (column != 0 && squareColor[ahead - 1] == (Side ^ 1))
    addMove<Side>(end, sq, ahead - 1, capture);
  if (column != 7 && squareColor[ahead + 1] == (Side ^ 1))
    addMove<Side>(end, sq, ahead + 1, capture);
  if (CapturesOnly) {
    if (relativeRow<Side>(sq) == 6 && squareColor[ahead] == EMPTY)
      addMove<Side>(end, sq, ahead, MOVE_PAWN);
    return;
  }
  if (squareColor[ahead] != EMPTY) return;
  addMove<Side>(end, sq, ahead, MOVE_PAWN);
  const int twoAhead = ahead + forward<Side>;
  if (relativeRow<Side>(sq) == 1 && squareColor[twoAhead] == EMPTY)
    addMove<Side>(end, sq, twoAhead, MOVE_PAWN | MOVE_DOUBLE_PUSH);
}

// The pawns of Side beside the square passed over by the enemy's double step,
// toward file a first.
template <int Side>
inline void addEnPassant(int& end) {
  const int ep = enPassantSquare;
  if (ep == -1) return;
  const int column = ep & 7;
  const int behind = ep - forward<Side>;
  const int flags = MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PAWN;
  if (column != 0 && squareColor[behind - 1] == Side && squarePiece[behind - 1] == PAWN)
    addMove<Side>(end, behind - 1, ep, flags);
  if (column != 7 && squareColor[behind + 1] == Side && squarePiece[behind + 1] == PAWN)
    addMove<Side>(end, behind + 1, ep, flags);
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

// The one generator frame. The list's end is kept in a local while the list
// is built and stored once, so that it can stay in a register.
template <int Side, bool CapturesOnly>
void generate() {
  int end = plyMoveStart[searchPly];
  int squares[64];
  const int count = collectSquaresOf(Side, squares);
  for (int i = 0; i < count; ++i) {
    const int sq = squares[i];
    const int piece = squarePiece[sq];
    if (piece == PAWN)
      addPawnMoves<Side, CapturesOnly>(end, sq);
    else
      addMovesOfPiece<Side, CapturesOnly>(end, sq, piece);
  }
  // Castling is listed from the rights alone; playMove decides whether it is
  // allowed now.
  if (!CapturesOnly) {
    // Standard chess has the one set of castlings, known when compiled.
    if (chess960)
      addCastlings<Side, true>(end, castlingRules);
    else
      addCastlings<Side, false>(end, STANDARD_CASTLING_RULES);
  }
  addEnPassant<Side>(end);
  plyMoveStart[searchPly + 1] = end;
}

}  // namespace

void generateMoves() {
  if (sideToMove == WHITE)
    generate<WHITE, false>();
  else
    generate<BLACK, false>();
}

void generateCaptures() {
  if (sideToMove == WHITE)
    generate<WHITE, true>();
  else
    generate<BLACK, true>();
}

void generateRootMoves() {
  searchPly = 0;
  generateMoves();
}
