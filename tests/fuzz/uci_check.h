// The UCI loop on arbitrary bytes as its standard input, run in this thread
// (frontend/uci.h) twice: a line read only when the loop waits for one, and
// the whole input read before the first line is carried out. A clock that
// never moves and a node cap make every think end the same way on every run.
// Shared by the fuzz target and the test that replays its corpus.
//
// After each think, on the position it thought on, its bestmove and info
// lines must pass checkThinkResult (think_check.h); every line of the output
// must be one the loop can send, every "bestmove" the move its think gave
// ("0000" only after "no position to think on"), and the position left whole.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "frontend/command_line.h"
#include "frontend/uci.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/engine_state.h"
#include "search/level.h"
#include "tests/fuzz/capture.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/think_check.h"

namespace uci_check_detail {

inline const char* finding = nullptr;
inline std::size_t outputSeen = 0;  // bytes of the output the last think had read
inline std::vector<std::string> thinkMoves;

inline void fail(const char* what) {
  if (finding == nullptr) finding = what;
}

inline int frozenMillis() { return 0; }

inline int readNumber(std::string_view text, std::int64_t* value) {
  std::size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (at == text.size() || text.size() > 18) return 0;
  std::int64_t n = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return 0;
    n = n * 10 + (text[at] - '0');
  }
  *value = text[0] == '-' ? -n : n;
  return 1;
}

// An info line about a think, its fields in the order the loop sends them:
// "info depth D [seldepth S] [multipv K] [score cp|mate N [lowerbound]]
// [time T nodes N nps N] [currmove M currmovenumber K] [pv M ...]".
struct InfoLine {
  think_check_detail::KeptReport report;
  std::int64_t multiPv = 1;
  int scored = 0;
  int figures = 0;
  int progress = 0;  // a currmove line
  Move currentMove = 0;
  std::int64_t depth = 0;
};

// Reads the named number at w[at] into value, moving at past it; 0 when
// w[at] is not that name.
inline int readField(const std::vector<std::string_view>& w, std::size_t& at, const char* name,
                     std::int64_t* value) {
  if (at + 1 >= w.size() || w[at] != name || !readNumber(w[at + 1], value)) return 0;
  at += 2;
  return 1;
}

inline int readScore(const std::vector<std::string_view>& w, std::size_t& at, InfoLine& info) {
  std::int64_t score = 0;
  if (at + 2 >= w.size() || w[at] != "score" || (w[at + 1] != "cp" && w[at + 1] != "mate") ||
      !readNumber(w[at + 2], &score) || score < -MATE_SCORE || score > MATE_SCORE)
    return 0;
  info.scored = 1;
  if (w[at + 1] == "cp") {
    info.report.score = static_cast<int>(score);
  } else {
    // "mate N" is N moves away: 2N - 1 plies for the side to move, 2N against it.
    info.report.score = score > 0 ? MATE_SCORE - static_cast<int>(2 * score - 1)
                                  : -MATE_SCORE + static_cast<int>(-2 * score);
  }
  at += 3;
  info.report.lowerBound = at < w.size() && w[at] == "lowerbound";
  if (info.report.lowerBound) ++at;
  return 1;
}

// The line read into info, its moves matched against the position as it goes;
// 0 when it does not have the form.
inline int readInfoLine(std::string_view line, InfoLine& info) {
  const std::vector<std::string_view> w = words(line);
  std::size_t at = 1;
  std::int64_t value = 0;
  if (w.size() < 3 || w[0] != "info" || !readField(w, at, "depth", &info.depth) || info.depth < 0 ||
      info.depth > MAX_PLY)
    return 0;
  info.report.depth = static_cast<int>(info.depth);
  if (at < w.size() && w[at] == "seldepth" && (!readField(w, at, "seldepth", &value) || value < 0))
    return 0;
  if (at < w.size() && w[at] == "multipv" &&
      (!readField(w, at, "multipv", &info.multiPv) || info.multiPv < 1))
    return 0;
  if (at < w.size() && w[at] == "score" && !readScore(w, at, info)) return 0;
  if (at < w.size() && w[at] == "time") {
    for (const char* name : {"time", "nodes", "nps"}) {
      if (!readField(w, at, name, &value) || value < 0) return 0;
      if (std::string_view(name) == "nodes") info.report.nodes = value;
    }
    info.figures = 1;
  }
  if (at < w.size() && w[at] == "currmove") {
    if (at + 3 >= w.size() || movesOfLine(w[at + 1], &info.currentMove) != 1) return 0;
    at += 2;
    if (!readField(w, at, "currmovenumber", &value) || value < 1) return 0;
    info.progress = 1;
  }
  info.report.lineLength = 0;
  if (at == w.size()) return 1;
  if (w[at] != "pv" || at + 1 == w.size()) return 0;
  const std::size_t moves = line.find(" pv ") + 4;
  info.report.lineLength = movesOfLine(line.substr(moves), info.report.line);
  return info.report.lineLength > 0;
}

inline std::string outputSince(std::size_t offset) {
  std::fflush(stdout);
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = pread(STDOUT_FILENO, chunk, sizeof chunk, static_cast<off_t>(offset))) > 0;
       offset += static_cast<std::size_t>(n))
    text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

// Whether every move of the line is legal in turn from the position.
inline int isLegalLine(const think_check_detail::KeptReport& report) {
  const int played = think_check_detail::legalPrefix(report.line, report.lineLength);
  think_check_detail::takeBack(played);
  searchPly = 0;
  return played == report.lineLength;
}

// The lines of this think: those after the last bestmove of the output since
// the last think (a line about a mated root, a think's last line and bestmove
// belong to what came before).
inline std::vector<std::string_view> linesOfThisThink(const std::string& text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (line.rfind("bestmove ", 0) == 0) lines.clear();
    if (line.rfind("info depth ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The think's last line: its figures, and the line played when it has one.
inline void checkFinalLine(const InfoLine& info, Move move) {
  if (!info.figures || info.progress) fail("a think's last line lacks its figures");
  if (info.report.nodes != nodeCount) fail("a think's last line does not count all its nodes");
  if (info.report.lineLength > 0 && (info.report.line[0] != move || !isLegalLine(info.report)))
    fail("a think's last line is not the line played");
  if (info.scored && info.report.lineLength == 0) fail("a think's last line scores no line");
}

// The other lines of an analysis: legal, after the best, and each of a depth
// beginning with another move.
inline void checkOtherLine(const InfoLine& info, const InfoLine* previous) {
  if (!info.scored || !info.figures || info.report.lineLength == 0 || !isLegalLine(info.report))
    fail("an analysis line is malformed or not legal");
  else if (previous == nullptr || previous->report.depth != info.report.depth ||
           previous->multiPv != info.multiPv - 1)
    fail("an analysis line does not follow the line before it");
  else if (previous->report.line[0] == info.report.line[0])
    fail("two analysis lines begin with the same move");
}

// Called by the loop after each think and its last line.
inline void afterThink(Move move, int finalLineSent) {
  static think_check_detail::KeptReport reports[MAX_PLY + 2];
  static InfoLine infos[4 * MAX_PLY];
  const std::string text = outputSince(outputSeen);
  outputSeen += text.size();
  const std::vector<std::string_view> lines = linesOfThisThink(text);
  int count = 0;
  const InfoLine* previous = nullptr;
  for (std::size_t k = 0; k < lines.size() && k < std::size(infos); ++k) {
    InfoLine& info = infos[k];
    info = InfoLine{};
    if (!readInfoLine(lines[k], info)) {
      fail("an info line of a think is malformed");
    } else if (finalLineSent && k + 1 == lines.size()) {
      checkFinalLine(info, move);
    } else if (info.progress) {
      if (info.currentMove == ~Move{0}) fail("a progress line names a move that is not there");
    } else if (info.multiPv > 1) {
      checkOtherLine(info, previous);
    } else if (count == MAX_PLY + 2) {
      fail("a think reported more lines than it has iterations");
    } else if (!info.scored || !info.figures) {
      fail("an iteration's line lacks its score or figures");
    } else {
      reports[count++] = info.report;
    }
    if (!info.progress) previous = &info;
  }
  if (searchPly != 0) fail("searchPly is not 0 after a think");
  generateRootMoves();
  // A playing level may play another move within its margin than its last
  // line begins with, and then reports that move at the depth it completed.
  if (const char* broken =
          checkThinkResult(move, reports, count, MAX_PLY, levelLimited == 0, levelLimited != 0))
    fail(broken);
  thinkMoves.push_back(move != 0 ? formatMove(move) : "0000");
  generateRootMoves();
}

inline int printable(std::string_view text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7e) return 0;
  return 1;
}

// Every line the loop sent, in order.
inline void checkOutput(const std::string& out) {
  if (!out.empty() && out.back() != '\n') fail("the output ends inside a line");
  std::size_t nextThink = 0;
  int noPosition = 0;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = std::min(out.find('\n', at), out.size());
    const std::string_view line(out.data() + at, end - at);
    at = end + 1;
    if (!printable(line)) {
      fail("an output line holds a byte that is not printable");
    } else if (line == std::string("id name Quorvex ") + programVersion() ||
               line == "id author the Quorvex developers" || line == "uciok" || line == "readyok" ||
               line.rfind("option name ", 0) == 0) {
    } else if (line.rfind("info string ", 0) == 0) {
      if (line.rfind("info string no position to think on: ", 0) == 0 ||
          line == "info string go searchmoves: no legal move left to search")
        noPosition = 1;
    } else if (line == "info depth 0 score mate 0" || line == "info depth 0 score cp 0") {
      // A root without a legal move is answered without a think.
      noPosition = 1;
    } else if (line.rfind("info depth ", 0) == 0) {
      // Read against its position after its think.
    } else if (line.rfind("bestmove ", 0) == 0) {
      const std::vector<std::string_view> w = words(line);
      const std::string_view move = w.size() > 1 ? w[1] : std::string_view();
      if (w.size() != 2 &&
          (w.size() != 4 || w[2] != "ponder" || !think_check_detail::isMoveWord(w[3])))
        fail("a bestmove line is malformed");
      if (noPosition) {
        if (move != "0000") fail("a go answered without a think gave a move");
        noPosition = 0;
      } else if (nextThink >= thinkMoves.size() || move != thinkMoves[nextThink++]) {
        fail("a bestmove is not the move its think gave");
      }
    } else {
      fail("an output line is none the loop sends");
    }
  }
  if (nextThink != thinkMoves.size()) fail("a think gave no bestmove");
}

}  // namespace uci_check_detail

inline const char* checkUciInput(const std::uint8_t* data, std::size_t size) {
  using namespace uci_check_detail;
  finding = nullptr;
  for (const int readAhead : {0, 1}) {
    resetEngineState();
    millisSource = frozenMillis;
    thinkNodeCeiling = THINK_NODE_BUDGET;
    uciAfterThink = afterThink;
    outputSeen = 0;
    thinkMoves.clear();
    feedStandardInput("", data, size);
    std::string out;
    const int status =
        captureOutput([readAhead] { return runUciInThisThread(readAhead); }, out, nullptr);
    uciAfterThink = nullptr;
    thinkNodeCeiling = INT64_MAX;
    millisSource = steadyMillis;
    if (status != 0) fail("the loop ended with a status other than 0");
    checkOutput(out);
    if (const char* broken = findBrokenInvariant(0)) fail(broken);
    if (finding != nullptr) return finding;
  }
  return nullptr;
}
