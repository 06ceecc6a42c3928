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
#include <string>
#include <string_view>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "frontend/command_line.h"
#include "frontend/uci.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/level.h"
#include "tests/engine_state.h"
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

// "info depth D score cp|mate N [lowerbound] time T nodes N nps N [pv M ...]"
// read into report; the moves are matched against the position as the line
// goes. 0 when the line does not have that form.
inline int readInfoLine(std::string_view line, think_check_detail::KeptReport& report) {
  const std::vector<std::string_view> w = words(line);
  std::int64_t depth = 0;
  std::int64_t score = 0;
  std::int64_t value = 0;
  if (w.size() < 11 || w[0] != "info" || w[1] != "depth" || !readNumber(w[2], &depth) ||
      w[3] != "score" || (w[4] != "cp" && w[4] != "mate") || !readNumber(w[5], &score))
    return 0;
  std::size_t at = 6;
  report.lowerBound = at < w.size() && w[at] == "lowerbound";
  if (report.lowerBound) ++at;
  for (const char* name : {"time", "nodes", "nps"}) {
    if (at + 1 >= w.size() || w[at] != name || !readNumber(w[at + 1], &value) || value < 0)
      return 0;
    if (w[at] == "nodes") report.nodes = value;
    at += 2;
  }
  if (depth < 1 || depth > MAX_PLY || score < -MATE_SCORE || score > MATE_SCORE) return 0;
  report.depth = static_cast<int>(depth);
  if (w[4] == "cp") {
    report.score = static_cast<int>(score);
  } else {
    // "mate N" is N moves away: 2N - 1 plies for the side to move, 2N against it.
    report.score = score > 0 ? MATE_SCORE - static_cast<int>(2 * score - 1)
                             : -MATE_SCORE + static_cast<int>(-2 * score);
  }
  report.lineLength = 0;
  if (at == w.size()) return 1;
  if (w[at] != "pv" || at + 1 == w.size()) return 0;
  const std::size_t moves = line.find(" pv ") + 4;
  report.lineLength = movesOfLine(line.substr(moves), report.line);
  return report.lineLength > 0;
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

// Called by the loop after each think, its info lines already written.
inline void afterThink(Move move) {
  static think_check_detail::KeptReport reports[MAX_PLY + 2];
  const std::string text = outputSince(outputSeen);
  outputSeen += text.size();
  int count = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (line.rfind("info depth ", 0) != 0) continue;
    if (count == MAX_PLY + 2) {
      fail("a think reported more lines than it has iterations");
      break;
    }
    if (!readInfoLine(line, reports[count++])) fail("an info line of a think is malformed");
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
    } else if (line == std::string("id name Quorvex ") + quorvexVersion() ||
               line == "id author the Quorvex developers" || line == "uciok" || line == "readyok" ||
               line.rfind("option name ", 0) == 0) {
    } else if (line.rfind("info string ", 0) == 0) {
      if (line.rfind("info string no position to think on: ", 0) == 0) noPosition = 1;
    } else if (line.rfind("info depth ", 0) == 0) {
      // Read against its position after its think.
    } else if (line.rfind("bestmove ", 0) == 0) {
      const std::string_view move = line.substr(9);
      if (noPosition) {
        if (move != "0000") fail("a think without a position gave a move");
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
    uciNodeCap = THINK_NODE_BUDGET;
    uciAfterThink = afterThink;
    outputSeen = 0;
    thinkMoves.clear();
    feedStandardInput("", data, size);
    std::string out;
    const int status =
        captureOutput([readAhead] { return runUciInThisThread(readAhead); }, out, nullptr);
    uciAfterThink = nullptr;
    uciNodeCap = INT64_MAX;
    millisSource = steadyMillis;
    if (status != 0) fail("the loop ended with a status other than 0");
    checkOutput(out);
    if (const char* broken = findBrokenInvariant(0)) fail(broken);
    if (finding != nullptr) return finding;
  }
  return nullptr;
}
