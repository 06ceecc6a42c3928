#include "search/level.h"

#include <algorithm>
#include <cstdint>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/limits.h"
#include "search/multipv.h"
#include "search/ordering.h"

// The ratings are those measured against Stockfish 15.1's own levels, at 60 s
// + 0.6 s a game but Beginner's (at 10 s + 0.1 s, by chain through Casual: a
// depth-bound level plays the same moves at either pace), rounded to ten
// (docs/strength.md has the matches and how they were played,
// tools/measure_level.py plays them again); a change of a
// setting needs a new measurement. The settings space the levels evenly,
// about 265 points apart: at two or three plies, ten centipawns more margin
// cost a level some 70 to 140 points. A depth-bound level keeps a node budget
// only as a guard: its depth binds long before.
const PlayingLevel playingLevels[LEVEL_COUNT] = {
    {"Beginner", 750, 2, 1000000, 65},         // two plies: misses most threats
    {"Casual", 1020, 3, 1000000, 90},          // three plies, a wide choice
    {"Club", 1290, 3, 1000000, 45},            // three plies, a narrower choice
    {"Strong", 1570, FULL_DEPTH, 50000, 20},   // some 20 ms of the native search
    {"Full", 1820, FULL_DEPTH, INT64_MAX, 0},  // the full search, untouched
};

int levelLimited = 0;
int levelElo = playingLevels[LEVEL_COUNT - 1].elo;
int levelIndex = LEVEL_COUNT - 1;
std::uint64_t levelSeed = 0;

namespace {

constexpr int FULL_LEVEL = LEVEL_COUNT - 1;

// The root moves within the margin, each with its score.
struct Candidate {
  Move move;
  int score;
};
// No position has more than 218 legal moves.
constexpr int MAX_CANDIDATES = 256;
Candidate candidates[MAX_CANDIDATES];
int candidateCount;

// What the level learns of the think it wraps, and whom it passes it on to.
const SearchReporter* outerReporter;
int completedDepth;
int bestScore;

void levelThinkStarted() {
  if (outerReporter != nullptr && outerReporter->thinkStarted != nullptr)
    outerReporter->thinkStarted();
}

void levelIterationCompleted(const IterationReport& report) {
  completedDepth = report.depth;
  bestScore = report.score;
  if (outerReporter != nullptr && outerReporter->iterationCompleted != nullptr)
    outerReporter->iterationCompleted(report);
}

// A think cut short on a new best move plays that move: its score, a lower
// bound from one ply deeper, stands for it.
void levelIterationInterrupted(const IterationReport& report) {
  bestScore = report.score;
  if (outerReporter != nullptr && outerReporter->iterationInterrupted != nullptr)
    outerReporter->iterationInterrupted(report);
}

// Progress goes straight to the caller's reporter: the level adds nothing to it.
SearchReporter levelReporter = {levelThinkStarted, levelIterationCompleted,
                                levelIterationInterrupted, nullptr};

// The position as a number, so that the draw is the same whenever the same
// position comes up with the same seed, whatever came before (FNV-1a).
std::uint64_t positionKey() {
  std::uint64_t key = 14695981039346656037ULL;
  const auto mix = [&key](int value) {
    key ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(value));
    key *= 1099511628211ULL;
  };
  for (int square = 0; square < 64; ++square) {
    mix(squareColor[square]);
    mix(squarePiece[square]);
  }
  mix(sideToMove);
  mix(castleRights);
  mix(enPassantSquare);
  return key;
}

// splitmix64's finaliser: every bit of the seed and the key reaches the draw.
std::uint64_t scramble(std::uint64_t value) {
  value += 0x9e3779b97f4a7c15ULL;
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

// Scores the other root moves at the depth the think completed, each in a
// window from the margin below the best to just above it, so that a move
// outside the margin costs no more than a refutation. A time-out or a stop
// ends the scoring with the moves scored so far.
void scoreAlternatives(Move best, int margin) {
  candidates[0] = Candidate{best, bestScore};
  candidateCount = 1;
  const int alpha = bestScore - margin - 1;
  const int beta = bestScore + 1;
  const int childDepth = completedDepth - 1 + (isInCheck(sideToMove) != 0 ? 1 : 0);
  followingPv = 0;
  searchAborted = 0;
  try {
    for (int i = 0; i < plyMoveStart[1]; ++i) {
      const Move move = moveStack[i].move;
      if (move == best || !isSearchedRootMove(move) || playMove(move) == 0) continue;
      const int score = -alphaBeta(-beta, -alpha, childDepth);
      undoMove();
      if (score > alpha && candidateCount < MAX_CANDIDATES)
        candidates[candidateCount++] = Candidate{move, std::min(score, bestScore)};
    }
  } catch (const SearchTimeout&) {
    while (searchPly != 0) undoMove();
  }
}

// The draw of this seed at this position.
std::uint64_t positionDraw() { return scramble(levelSeed ^ scramble(positionKey())); }

// A candidate's chance falls with its loss: the best has margin + 1 shares, a
// move a whole margin worse one share.
Candidate drawCandidate(int margin) {
  std::int64_t total = 0;
  for (int i = 0; i < candidateCount; ++i) total += margin + 1 - (bestScore - candidates[i].score);
  const std::uint64_t draw = positionDraw();
  std::int64_t ticket = static_cast<std::int64_t>(draw % static_cast<std::uint64_t>(total));
  for (int i = 0; i < candidateCount; ++i) {
    ticket -= margin + 1 - (bestScore - candidates[i].score);
    if (ticket < 0) return candidates[i];
  }
  return candidates[0];
}

}  // namespace

int lowestLevelElo() { return playingLevels[0].elo; }
int highestLevelElo() { return playingLevels[FULL_LEVEL].elo; }

int levelForElo(int elo) {
  int index = 0;
  for (int i = 1; i < LEVEL_COUNT; ++i) {
    if (playingLevels[i].elo <= elo) index = i;
  }
  return index;
}

void setPlayingLevel(int limited, int elo) {
  levelLimited = limited != 0 ? 1 : 0;
  levelElo =
      levelLimited != 0 ? std::clamp(elo, lowestLevelElo(), highestLevelElo()) : highestLevelElo();
  levelIndex = levelForElo(levelElo);
}

// Per position, not per game: a game at 1100 is then a steady mixture of the
// two levels around it rather than a game of one or the other, and a position
// that comes up again is played at the same level. The choice of level draws
// on the draw of the move scrambled once more, so the two are independent.
int levelForPosition() {
  if (levelIndex == FULL_LEVEL) return FULL_LEVEL;
  const int span = playingLevels[levelIndex + 1].elo - playingLevels[levelIndex].elo;
  const int above = levelElo - playingLevels[levelIndex].elo;
  const std::uint64_t draw = scramble(positionDraw()) % static_cast<std::uint64_t>(span);
  return draw < static_cast<std::uint64_t>(above) ? levelIndex + 1 : levelIndex;
}

void findLevelMove(const SearchLimits& limits, const SearchReporter* reporter) {
  const int index = levelForPosition();
  const PlayingLevel& level = playingLevels[index];
  if (index == FULL_LEVEL) {
    findBestMove(limits, reporter);
    return;
  }
  // The level's own copy: the caller's record bounds the next think whole.
  SearchLimits narrowed = limits;
  narrowed.depth = std::min(limits.depth, level.depth);
  narrowed.nodes = std::min(limits.nodes, level.nodes);
  narrowed.multiPv = 1;
  outerReporter = reporter;
  levelReporter.progress = reporter != nullptr ? reporter->progress : nullptr;
  completedDepth = 0;
  findBestMove(narrowed, &levelReporter);

  // Nothing to choose from without a completed iteration, and a mate found,
  // for either side, is played as found.
  const Move best = pvList[0][0];
  if (best == 0 || completedDepth == 0 || level.marginCp == 0) return;
  if (bestScore > MATE_FOUND || bestScore < -MATE_FOUND) return;
  if (stopRequested.load(std::memory_order_relaxed) != 0) return;

  // The scoring gets a budget of its own, within the caller's; it is part of
  // this think, whose running limits end with it.
  thinkLimits.nodes = std::min(limits.nodes, nodeCount + level.nodes);
  scoreAlternatives(best, level.marginCp);
  const Candidate chosen = drawCandidate(level.marginCp);
  if (chosen.move == best) return;
  pvList[0][0] = chosen.move;
  pvLength[0] = 1;
  if (reporter == nullptr || reporter->iterationCompleted == nullptr) return;
  const IterationReport report{completedDepth,
                               chosen.score,
                               thinkElapsedMillis(),
                               nodeCount,
                               pvList[0],
                               1,
                               0,
                               thinkSelDepth(),
                               1};
  reporter->iterationCompleted(report);
}
