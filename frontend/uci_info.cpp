#include "frontend/uci_info.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/move.h"
#include "frontend/output.h"
#include "search/alphabeta.h"

namespace {

// A UCI score: centipawns, or the distance to mate in moves, negative when
// the side to move is the one being mated ("mate 0" at a mated root).
void formatUciScore(char* text, std::size_t size, int score) {
  if (isMateScore(score))
    std::snprintf(text, size, "mate %d", mateInMoves(score));
  else
    std::snprintf(text, size, "cp %d", score);
}

// The info line goes out in a single call: the UCI program's input thread may
// answer "isready" at any moment, and its line must not land inside this one.
// The buffer holds the longest line, with all 32 moves of a full pv.
void printInfoLine(const IterationReport& report) {
  const int elapsed = report.elapsedMillis;
  const std::int64_t nodesPerSecond = elapsed > 0 ? report.nodes * 1000 / elapsed : 0;
  char scoreText[32];
  formatUciScore(scoreText, sizeof scoreText, report.score);
  char line[512];
  int length = std::snprintf(line, sizeof line,
                             "info depth %d score %s%s time %d nodes %" PRId64 " nps %" PRId64,
                             report.depth, scoreText, report.lowerBound ? " lowerbound" : "",
                             elapsed, report.nodes, nodesPerSecond);
  // A mated or stalemated root has no line to show.
  if (report.lineLength > 0) length += std::snprintf(line + length, sizeof line - length, " pv");
  for (int j = 0; j < report.lineLength; ++j)
    length += std::snprintf(line + length, sizeof line - length, " %s", formatMove(report.line[j]));
  std::snprintf(line + length, sizeof line - length, "\n");
  writeOutput(line, std::strlen(line));
}

}  // namespace

// The unfinished iteration's line has the same form, its score marked as the
// lower bound it is.
const SearchReporter uciInfoReporter = {nullptr, printInfoLine, printInfoLine};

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
