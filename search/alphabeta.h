// The full-width alpha-beta search and the capture search, with the
// triangular principal-variation table they fill.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/types.h"
#include "eval/evaluate.h"

// A side mated at ply p scores p - MATE_SCORE, so nearer mates lie further
// from 0.
inline constexpr int MATE_SCORE = 10000;

// A root score beyond this is a mate for one side: the deepest mate the
// search can see lies below MAX_PLY, well inside it.
inline constexpr int MATE_FOUND = 9000;
// A static score, however large the lead, must never be taken for a mate; and
// up to the edge it must stay as the evaluation makes it.
static_assert(STATIC_SCORE_LIMIT == MATE_FOUND);

// Whether a root score is a forced mate for one side or the other.
constexpr bool isMateScore(int score) { return score > MATE_FOUND || score < -MATE_FOUND; }

// The distance to mate of a mate score, in moves: positive when the side to
// move mates, negative when it is mated, 0 at a root already mated.
constexpr int mateInMoves(int score) {
  return score > 0 ? (MATE_SCORE - score + 1) / 2 : -((MATE_SCORE + score) / 2);
}

extern Move pvList[MAX_PLY][MAX_PLY];
extern int pvLength[MAX_PLY];

// The score of the best root move found so far in the running iteration,
// valid once a root move has raised alpha: what an iteration cut short
// reports, as a lower bound, with the line in pvList[0].
extern int rootScore;

// Nodes entered since the think began. 64 bits so that a long think never
// overflows; below 2^31 it counts exactly as a 32-bit counter would.
extern std::int64_t nodeCount;

int alphaBeta(int alpha, int beta, int depth);
int captureSearch(int alpha, int beta);
