// What must hold of any position the engine accepted, whichever reader set it
// up: every legal move is made and taken back without a trace, and a think
// answers with a legal move (none only when none exists) and reports lines
// that are legal from the root. The fuzz targets of the readers share it, and
// so do the tests that replay their corpora. Each check returns the first
// broken invariant, or nullptr.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "frontend/engine_turn.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/limits.h"

// The node budget of every think under the fuzzers, as in harness.h: an input
// must cost milliseconds.
inline constexpr std::int64_t THINK_NODE_BUDGET = 2000;

namespace think_check_detail {

struct KeptReport {
  int depth;
  int score;
  std::int64_t nodes;
  int lineLength;
  int lowerBound;
  Move line[MAX_PLY];
};

// 33 iterations at most, and one interruption.
inline KeptReport keptReports[MAX_PLY + 2];
inline int keptCount = 0;

inline void keep(const IterationReport& report, int lowerBound) {
  if (keptCount >= MAX_PLY + 2) return;
  KeptReport& kept = keptReports[keptCount++];
  kept.depth = report.depth;
  kept.score = report.score;
  kept.nodes = report.nodes;
  kept.lineLength = report.lineLength;
  kept.lowerBound = lowerBound || report.lowerBound;
  for (int i = 0; i < report.lineLength && i < MAX_PLY; ++i) kept.line[i] = report.line[i];
}

inline void keepCompleted(const IterationReport& report) { keep(report, 0); }
inline void keepInterrupted(const IterationReport& report) { keep(report, 1); }

inline constexpr SearchReporter keepingReporter = {nullptr, keepCompleted, keepInterrupted,
                                                   nullptr};

// The moves of the position on the board into the root's slot of the move
// stack, whatever the ply: a line is checked one position at a time, so that
// no list of it can run past the stack's end.
inline int generateInRootSlot() {
  const int ply = searchPly;
  searchPly = 0;
  generateMoves();
  searchPly = ply;
  return plyMoveStart[1];
}

// Plays line from the position and takes it back; the number of its moves
// that were legal in turn.
inline int legalPrefix(const Move* line, int length) {
  int played = 0;
  for (; played < length; ++played) {
    if (undoCount > UNDO_STACK_SIZE - 2) break;
    const int count = generateInRootSlot();
    int listed = 0;
    for (int j = 0; j < count; ++j) listed |= moveStack[j].move == line[played];
    if (!listed || !playMove(line[played])) break;
  }
  return played;
}

inline int sideToMoveIsMated() {
  if (undoCount > UNDO_STACK_SIZE - 2) return 0;
  const int ply = searchPly;
  searchPly = 0;
  const bool canMove = hasLegalMove();
  searchPly = ply;
  return !canMove && isInCheck(sideToMove);
}

inline void takeBack(int plies) {
  for (int i = 0; i < plies; ++i) undoMove();
}

inline int isMoveWord(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return 0;
  for (int i = 0; i < 4; i += 2)
    if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return 0;
  return text.size() == 4 || std::string_view("nbrq").find(text[4]) != std::string_view::npos;
}

}  // namespace think_check_detail

// Reads a line printed in coordinates, moves separated by single blanks, as
// move words into line (room for MAX_PLY): each word is looked up among the
// moves of the position the line has reached, and one that is not there
// becomes a word no position has, for checkThinkResult to refuse. Returns
// the number of moves, or -1 when the text is not such a line.
inline int movesOfLine(std::string_view text, Move* line) {
  using namespace think_check_detail;
  int count = 0;
  int played = 0;
  int wellFormed = 1;
  for (std::size_t at = 0; at <= text.size() && !text.empty();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (!isMoveWord(word) || count == MAX_PLY) {
      wellFormed = 0;
      break;
    }
    Move found = 0;
    if (played == count && undoCount <= UNDO_STACK_SIZE - 2) {
      const int listed = generateInRootSlot();
      for (int j = 0; j < listed; ++j)
        if (word == formatMove(moveStack[j].move)) found = moveStack[j].move;
    }
    line[count++] = found != 0 ? found : ~Move{0};
    if (found != 0 && played == count - 1 && playMove(found)) ++played;
  }
  takeBack(played);
  searchPly = 0;
  return wellFormed ? count : -1;
}

// The legal moves of the position, in generation order, into moves (room for
// MOVE_STACK_SIZE); returns their number. The root list is generated afresh.
inline int legalRootMoves(Move* moves) {
  generateRootMoves();
  return legalMoves(moves);
}

inline int isAmong(Move move, const Move* moves, int count) {
  for (int i = 0; i < count; ++i)
    if (moves[i] == move) return 1;
  return 0;
}

// Every legal move, made and taken back, must leave the position exactly as
// it was.
inline const char* checkMovesTakeBack() {
  if (undoCount > UNDO_STACK_SIZE - 2) return nullptr;
  const PositionSnapshot before = takeSnapshot();
  generateRootMoves();
  for (int i = 0; i < plyMoveStart[1]; ++i) {
    if (!playMove(moveStack[i].move)) {
      if (!(takeSnapshot() == before)) return "a refused move changed the position";
      continue;
    }
    if (isInCheck(otherSide)) return "a move accepted by playMove leaves its king in check";
    undoMove();
    if (!(takeSnapshot() == before)) return "a move and its take-back changed the position";
  }
  generateRootMoves();
  return nullptr;
}

// The move a think gave and the lines it reported, on the position it
// thought on (the root list generated): the move must be legal, none only
// when no legal move exists (or the game record is full); the reports'
// depths must rise up to maxDepth, each line must be legal from the root, the
// last one begin with the move played (unless lastLineLeads is 0: a caller
// whose think shows no line for an iteration cut short), and a mate it claims,
// for either side, must be there at the end of its line. With lastMayRepeat
// the last report may instead be at the depth of the last completed
// iteration: a playing level reports the move it chose in place of the best
// at that depth, after any line of a deeper iteration cut short.
inline const char* checkThinkResult(Move move, const think_check_detail::KeptReport* reports,
                                    int count, int maxDepth, int lastLineLeads = 1,
                                    int lastMayRepeat = 0) {
  using namespace think_check_detail;
  static Move legal[MOVE_STACK_SIZE];
  const int legalCount = legalRootMoves(legal);
  if (!gameRecordHasRoom()) return move == 0 ? nullptr : "a think with a full record gave a move";
  if (move == 0 && legalCount > 0) return "a think gave no move while a legal move exists";
  if (move != 0 && !isAmong(move, legal, legalCount))
    return "a think gave a move that is not legal";
  int lastDepth = 0;
  int lastCompleted = 0;
  std::int64_t lastNodes = 0;
  for (int k = 0; k < count; ++k) {
    const KeptReport& report = reports[k];
    if (report.depth < 1 || report.depth > maxDepth) return "a report's depth is out of range";
    const int levelChoice = lastMayRepeat != 0 && k == count - 1 && k > 0 && !report.lowerBound &&
                            report.depth == lastCompleted;
    if (!levelChoice && (report.lowerBound ? report.depth < lastDepth : report.depth <= lastDepth))
      return "the reports' depths do not rise";
    if (report.nodes < lastNodes) return "the reports' node counts fall";
    if (!report.lowerBound) lastCompleted = report.depth;
    lastDepth = report.depth;
    lastNodes = report.nodes;
    if (report.score < -MATE_SCORE || report.score > MATE_SCORE)
      return "a report's score lies beyond a mate";
    if (report.lineLength < 0 || report.lineLength > MAX_PLY)
      return "a report's line length is out of range";
    if ((report.lineLength == 0) != (legalCount == 0))
      return "a report's line is empty though moves exist, or not though none do";
    const int played = legalPrefix(report.line, report.lineLength);
    int mated = 0;
    if (played == report.lineLength) mated = sideToMoveIsMated();
    takeBack(played);
    searchPly = 0;
    if (played != report.lineLength) return "a reported line holds an illegal move";
    if (!report.lowerBound && report.score > MATE_FOUND &&
        (report.lineLength != MATE_SCORE - report.score || !mated))
      return "a reported mate for the side to move is not at the end of its line";
    if (!report.lowerBound && report.score < -MATE_FOUND &&
        (report.lineLength != MATE_SCORE + report.score || !mated))
      return "a reported mate against the side to move is not at the end of its line";
  }
  if (lastLineLeads && count > 0 && move != 0) {
    const KeptReport& last = reports[count - 1];
    if (last.lineLength > 0 && last.line[0] != move)
      return "the last reported line does not begin with the move played";
  }
  generateRootMoves();
  return nullptr;
}

// A think of at most depth iterations within the node budget, which must
// leave the position as it was and give what checkThinkResult asks.
inline const char* checkThink(int depth) {
  using namespace think_check_detail;
  generateRootMoves();
  const PositionSnapshot before = takeSnapshot();
  SearchLimits limits = depthLimits(depth);
  limits.nodes = THINK_NODE_BUDGET;
  stopRequested.store(0);
  keptCount = 0;
  const Move move = thinkOfMove(limits, &keepingReporter);
  if (!(takeSnapshot() == before)) return "a think changed the position";
  generateRootMoves();
  return checkThinkResult(move, keptReports, keptCount, depth);
}
