#include "frontend/uci_info.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/move.h"
#include "board/position.h"
#include "frontend/output.h"
#include "search/alphabeta.h"
#include "search/clock.h"

namespace {

int numberLines = 0;

// The best line last shown, as the final line repeats it.
struct ShownLine {
  int depth;
  int selDepth;
  int score;
  int lowerBound;
  std::int64_t nodes;
  int length;
  Move moves[MAX_PLY];
};
ShownLine shown;

// A UCI score: centipawns, or the distance to mate in moves, negative when
// the side to move is the one being mated ("mate 0" at a mated root).
int formatUciScore(char* text, std::size_t size, int score, int lowerBound) {
  if (isMateScore(score))
    return std::snprintf(text, size, " score mate %d%s", mateInMoves(score),
                         lowerBound ? " lowerbound" : "");
  return std::snprintf(text, size, " score cp %d%s", score, lowerBound ? " lowerbound" : "");
}

// The longest line holds all 32 moves of a full pv.
constexpr std::size_t LINE_BYTES = 640;

// " time T nodes N nps R" from the figures.
int formatFigures(char* text, std::size_t size, int elapsed, std::int64_t nodes) {
  const std::int64_t nodesPerSecond = elapsed > 0 ? nodes * 1000 / elapsed : 0;
  return std::snprintf(text, size, " time %d nodes %" PRId64 " nps %" PRId64, elapsed, nodes,
                       nodesPerSecond);
}

int formatLine(char* text, std::size_t size, const Move* moves, int length) {
  // A mated or stalemated root has no line to show.
  int written = length > 0 ? std::snprintf(text, size, " pv") : 0;
  for (int j = 0; j < length; ++j)
    written += std::snprintf(text + written, size - written, " %s", formatMove(moves[j]));
  return written;
}

// Each line goes out in a single call: the UCI program's input thread may
// answer "isready" at any moment, and its line must not land inside this one.
void finishLine(char* line, int length) {
  std::snprintf(line + length, LINE_BYTES - length, "\n");
  writeOutput(line, std::strlen(line));
}

void printInfoLine(const IterationReport& report) {
  char line[LINE_BYTES];
  int length =
      std::snprintf(line, sizeof line, "info depth %d seldepth %d", report.depth, report.selDepth);
  if (numberLines)
    length += std::snprintf(line + length, sizeof line - length, " multipv %d", report.multiPv);
  length += formatUciScore(line + length, sizeof line - length, report.score, report.lowerBound);
  length += formatFigures(line + length, sizeof line - length, report.elapsedMillis, report.nodes);
  length += formatLine(line + length, sizeof line - length, report.line, report.lineLength);
  finishLine(line, length);
  if (report.multiPv != 1) return;
  shown.depth = report.depth;
  shown.selDepth = report.selDepth;
  shown.score = report.score;
  shown.lowerBound = report.lowerBound;
  shown.nodes = report.nodes;
  shown.length = report.lineLength;
  std::memcpy(shown.moves, report.line, sizeof shown.moves[0] * report.lineLength);
}

void printProgressLine(const ProgressReport& report) {
  char line[LINE_BYTES];
  int length =
      std::snprintf(line, sizeof line, "info depth %d seldepth %d", report.depth, report.selDepth);
  length += formatFigures(line + length, sizeof line - length, report.elapsedMillis, report.nodes);
  if (report.currentMove != 0)
    length += std::snprintf(line + length, sizeof line - length, " currmove %s currmovenumber %d",
                            formatMove(report.currentMove), report.currentMoveNumber);
  finishLine(line, length);
}

}  // namespace

// The unfinished iteration's line has the same form, its score marked as the
// lower bound it is.
const SearchReporter uciInfoReporter = {nullptr, printInfoLine, printInfoLine, printProgressLine};

void beginUciReport(int showMultiPv) {
  numberLines = showMultiPv;
  shown.length = 0;
  shown.nodes = -1;
  shown.depth = 0;
  shown.selDepth = 0;
}

int sendFinalInfo(Move move) {
  // The last line shown already says it all when nothing was searched since.
  if (move != 0 && shown.length > 0 && shown.moves[0] == move && shown.nodes == nodeCount) return 0;
  char line[LINE_BYTES];
  int length = std::snprintf(line, sizeof line, "info depth %d seldepth %d", shown.depth,
                             std::max(shown.selDepth, thinkSelDepth()));
  const int scored = move != 0 && shown.length > 0 && shown.moves[0] == move;
  if (scored && numberLines)
    length += std::snprintf(line + length, sizeof line - length, " multipv 1");
  if (scored)
    length += formatUciScore(line + length, sizeof line - length, shown.score, shown.lowerBound);
  length += formatFigures(line + length, sizeof line - length, thinkElapsedMillis(), nodeCount);
  if (scored)
    length += formatLine(line + length, sizeof line - length, shown.moves, shown.length);
  else if (move != 0)
    length += formatLine(line + length, sizeof line - length, &move, 1);
  finishLine(line, length);
  return 1;
}

Move expectedReply(Move move) {
  return move != 0 && shown.length > 1 && shown.moves[0] == move ? shown.moves[1] : 0;
}

void sendLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  writeOutput(line.data(), line.size());
}

void sendInfo(std::string_view text) {
  std::string line("info string ");
  line += text;
  sendLine(line);
}
