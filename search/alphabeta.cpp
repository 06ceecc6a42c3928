#include "search/alphabeta.h"

#include <cstdint>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/repetition.h"
#include "eval/evaluate.h"
#include "search/clock.h"
#include "search/ordering.h"

Move pvList[MAX_PLY][MAX_PLY];
int pvLength[MAX_PLY];
std::int64_t nodeCount;
int rootScore;

namespace {

// The deepest node; at it no list is generated, so every per-ply table stays
// within its MAX_PLY entries.
constexpr int DEEPEST_PLY = MAX_PLY - 1;

// No move is made once this many undo records are in use: the move made would
// need the last one.
constexpr int UNDO_RECORDS_FOR_SEARCH = UNDO_STACK_SIZE - 1;

// Counts a node and polls the clock every 1024 nodes. The poll comes at a
// node's entry, before any move of the node is made, so an abort always finds
// whole moves on the board.
void enterNode() {
  ++nodeCount;
  if ((nodeCount & 1023) == 0) checkClock();
}

// Row ply becomes move followed by exactly the line the child has just left
// in row ply + 1 (the child set its length on entry).
void updatePv(Move move) {
  const int ply = searchPly;
  pvList[ply][ply] = move;
  for (int j = ply + 1; j < pvLength[ply + 1]; ++j) pvList[ply][j] = pvList[ply + 1][j];
  pvLength[ply] = pvLength[ply + 1];
}

// Saturates rather than wraps: a count that wrapped negative would bury the
// move that earned it below every other quiet move.
void raiseHistory(Move move, int depth) {
  int& count = historyScore[moveFrom(move)][moveTo(move)];
  count = count > INT32_MAX - depth ? INT32_MAX : count + depth;
}

}  // namespace

// Negamax with fail-hard bounds: the result always lies in [alpha, beta]
// except for the draw scores, the mate scores and the static score of the
// depth bounds.
int alphaBeta(int alpha, int beta, int depth) {
  // 1. The leaves belong to the capture search, which counts the node itself.
  if (depth <= 0) return captureSearch(alpha, beta);

  // 2. Count the node and poll the clock.
  enterNode();

  // 3. Start with an empty line, so that the parent copies nothing stale.
  pvLength[searchPly] = searchPly;

  // 4. A repetition below the root is a draw; the root itself must find a move.
  if (searchPly > 0 && countRepetitions() != 0) return 0;

  // 5. Too deep for the per-ply tables or the undo stack: the static score.
  if (searchPly >= DEEPEST_PLY) return evaluatePosition();
  if (undoCount >= UNDO_RECORDS_FOR_SEARCH) return evaluatePosition();

  // 6. A check is answered one ply deeper, so that every reply to it is
  // searched at full width. (The bound only keeps the sum defined.)
  const int inCheck = isInCheck(sideToMove);
  if (inCheck != 0 && depth < INT32_MAX) ++depth;

  // 7. Generate, lifting the previous iteration's move while still on its line.
  generateMoves();
  if (followingPv != 0) boostPvMove();

  // 8. Try the moves best first.
  int legalMoveFound = 0;
  for (int i = plyMoveStart[searchPly]; i < plyMoveStart[searchPly + 1]; ++i) {
    selectNextMove(i);
    const Move move = moveStack[i].move;
    if (playMove(move) == 0) continue;
    legalMoveFound = 1;
    const int score = -alphaBeta(-beta, -alpha, depth - 1);
    undoMove();
    if (score <= alpha) continue;
    raiseHistory(move, depth);
    if (score >= beta) return beta;
    alpha = score;
    updatePv(move);
    if (searchPly == 0) rootScore = score;
  }

  // 9. No legal move: checkmate or stalemate.
  if (legalMoveFound == 0) return inCheck != 0 ? searchPly - MATE_SCORE : 0;

  // 10. The fifty-move rule is a draw only for a node that did not cut off.
  return fiftyCount >= FIFTY_MOVE_PLIES ? 0 : alpha;
}

// Captures and promotions only, with the static score as a floor: the side to
// move may always decline to capture. No check, mate or draw is detected here.
int captureSearch(int alpha, int beta) {
  // 1. Count the node and poll the clock.
  enterNode();

  // 2. Start with an empty line.
  pvLength[searchPly] = searchPly;

  // 3. Too deep: the static score, unclamped.
  if (searchPly >= DEEPEST_PLY || undoCount >= UNDO_RECORDS_FOR_SEARCH) return evaluatePosition();

  // 4. Stand pat.
  const int staticScore = evaluatePosition();
  if (staticScore >= beta) return beta;
  if (staticScore > alpha) alpha = staticScore;

  // 5. Generate the captures, lifting the previous iteration's move.
  generateCaptures();
  if (followingPv != 0) boostPvMove();

  // 6. Try them best first; the history table learns nothing here.
  for (int i = plyMoveStart[searchPly]; i < plyMoveStart[searchPly + 1]; ++i) {
    selectNextMove(i);
    const Move move = moveStack[i].move;
    if (playMove(move) == 0) continue;
    const int score = -captureSearch(-beta, -alpha);
    undoMove();
    if (score <= alpha) continue;
    if (score >= beta) return beta;
    alpha = score;
    updatePv(move);
  }

  // 7. No capture beat the static score or alpha: alpha as it stands.
  return alpha;
}
