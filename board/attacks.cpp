#include "board/attacks.h"

#include "board/position.h"

namespace {

// For each target square and an attacker of each side and kind on each
// square, the one mailbox step that leads from the first to the second, or 0
// when that piece cannot attack the target at all. A piece whose entry is 0
// needs no look at its rays; a slider needs only the ray of that step, since
// no other ray of it reaches the target; for a pawn, knight or king the entry
// alone is the answer. The result is the same as walking every ray, which is
// what makes this safe. Only the pawns differ between the two sides.
struct StepTable {
  // [side][target][from][piece], the piece padded to 8 so that a lookup needs
  // no multiplication.
  signed char step[2][64][64][8];
};

constexpr int sign(int v) { return (v > 0) - (v < 0); }
constexpr int absolute(int v) { return v < 0 ? -v : v; }

// The mailbox step of a row step and a column step.
constexpr signed char mailboxStep(int rowStep, int columnStep) {
  return static_cast<signed char>(10 * rowStep + columnStep);
}

// The entries of one attacker square and one target square, for both sides.
constexpr void fillSteps(StepTable& table, int from, int to) {
  const int dr = (to >> 3) - (from >> 3);
  const int dc = (to & 7) - (from & 7);
  const int ar = absolute(dr);
  const int ac = absolute(dc);
  const signed char leap = mailboxStep(dr, dc);
  const signed char ray = mailboxStep(sign(dr), sign(dc));
  const bool diagonal = ar == ac;
  const bool straight = dr == 0 || dc == 0;
  for (int side = WHITE; side <= BLACK; ++side) {
    auto& entry = table.step[side][to][from];
    // White pawns attack toward row 0, black pawns toward row 7.
    if (ac == 1 && dr == (side == WHITE ? -1 : 1)) entry[PAWN] = leap;
    if ((ar == 1 && ac == 2) || (ar == 2 && ac == 1)) entry[KNIGHT] = leap;
    if (ar <= 1 && ac <= 1) entry[KING] = leap;
    if (diagonal) entry[BISHOP] = ray;
    if (straight) entry[ROOK] = ray;
    if (diagonal || straight) entry[QUEEN] = ray;
  }
}

constexpr StepTable makeStepTable() {
  StepTable table{};
  for (int from = 0; from < 64; ++from)
    for (int to = 0; to < 64; ++to)
      if (from != to) fillSteps(table, from, to);
  return table;
}

constexpr StepTable stepTable = makeStepTable();

// Walks one ray of a slider from `from` toward `square`; the ray is blocked by
// the first occupied square before it.
int rayReaches(int from, int square, int step) {
  int t = mailbox120[mailboxIndex[from] + step];
  while (t != square) {
    if (squareColor[t] != EMPTY) return 0;
    t = mailbox120[mailboxIndex[t] + step];
  }
  return 1;
}

}  // namespace

int isSquareAttacked(int square, int bySide) {
  // Held as a pointer so that the table's base is worked out once per call.
  const signed char(*reach)[8] = stepTable.step[bySide][square];
  // Unrolled, the scan costs one load and compare per square; most calls find
  // no attacker and must look at all 64. A piece of bySide costs one more
  // lookup, and a ray walk only when it stands on a line with the square.
#pragma GCC unroll 64
  for (int i = 0; i < 64; ++i) {
    if (squareColor[i] != bySide) continue;
    const int piece = squarePiece[i];
    // The steps are signed on purpose: they point both ways along the board.
    const int step = reach[i][piece];  // NOLINT(bugprone-signed-char-misuse)
    if (step != 0 && (pieceSlides[piece] == 0 || rayReaches(i, square, step))) return 1;
  }
  return 0;
}

int isInCheck(int side) {
  // Unrolled, each square costs one compare of its piece with KING; the
  // colour is looked at only on the two or so squares that hold a king.
#pragma GCC unroll 64
  for (int k = 0; k < 64; ++k)
    if (squarePiece[k] == KING && squareColor[k] == side) return isSquareAttacked(k, side ^ 1);
  return 1;
}
