#include "board/attacks.h"

#include "board/position.h"

namespace {

// For every pair of squares, the one mailbox step of each kind of piece that
// can lead from the first to the second, or 0. A piece whose entry is 0 cannot
// attack the square at all, so its rays need not be walked; a slider needs
// only the ray of that step, since no other ray of it reaches the square. The
// answer is the same as walking every ray, which is what makes this safe.
struct StepTable {
  signed char knight[64][64];
  signed char king[64][64];
  signed char diagonal[64][64];
  signed char straight[64][64];
};

constexpr int sign(int v) { return (v > 0) - (v < 0); }
constexpr int absolute(int v) { return v < 0 ? -v : v; }

constexpr StepTable makeStepTable() {
  StepTable table{};
  for (int from = 0; from < 64; ++from) {
    for (int to = 0; to < 64; ++to) {
      if (from == to) continue;
      const int dr = (to >> 3) - (from >> 3);
      const int dc = (to & 7) - (from & 7);
      const int ar = absolute(dr);
      const int ac = absolute(dc);
      if ((ar == 1 && ac == 2) || (ar == 2 && ac == 1))
        table.knight[from][to] = static_cast<signed char>(10 * dr + dc);
      if (ar <= 1 && ac <= 1) table.king[from][to] = static_cast<signed char>(10 * dr + dc);
      if (ar == ac) table.diagonal[from][to] = static_cast<signed char>(10 * sign(dr) + sign(dc));
      if (dr == 0 || dc == 0)
        table.straight[from][to] = static_cast<signed char>(10 * sign(dr) + sign(dc));
    }
  }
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
  // Unrolled, the scan costs one load and compare per square; most calls find
  // no attacker and must look at all 64.
#pragma GCC unroll 64
  for (int i = 0; i < 64; ++i) {
    if (squareColor[i] != bySide) continue;
    switch (squarePiece[i]) {
      case PAWN:
        if (bySide == WHITE) {
          if ((i & 7) != 0 && i - 9 == square) return 1;
          if ((i & 7) != 7 && i - 7 == square) return 1;
        } else {
          if ((i & 7) != 0 && i + 7 == square) return 1;
          if ((i & 7) != 7 && i + 9 == square) return 1;
        }
        break;
      case KNIGHT:
        if (stepTable.knight[i][square]) return 1;
        break;
      case KING:
        if (stepTable.king[i][square]) return 1;
        break;
      case BISHOP:
        if (stepTable.diagonal[i][square] && rayReaches(i, square, stepTable.diagonal[i][square]))
          return 1;
        break;
      case ROOK:
        if (stepTable.straight[i][square] && rayReaches(i, square, stepTable.straight[i][square]))
          return 1;
        break;
      case QUEEN: {
        const int step = stepTable.diagonal[i][square] | stepTable.straight[i][square];
        if (step && rayReaches(i, square, step)) return 1;
        break;
      }
    }
  }
  return 0;
}

int isInCheck(int side) {
  for (int k = 0; k < 64; ++k)
    if (squarePiece[k] == KING && squareColor[k] == side) return isSquareAttacked(k, side ^ 1);
  return 1;
}
