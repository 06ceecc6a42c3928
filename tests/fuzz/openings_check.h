// The openings reader of quorvex-tools on arbitrary bytes as its standard
// input: what must hold of its answer whether it takes the file or refuses
// it. Shared by the fuzz target, which runs the command in its own process,
// and the test that replays the corpus through the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tests/fuzz/think_check.h"

namespace openings_check_detail {

inline std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

inline int isNumber(std::string_view text, int* value) {
  if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return 0;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  *value = n;
  return 1;
}

// Plays the coordinate moves from the start position; 1 when each is legal.
inline int replays(const std::vector<std::string_view>& moves) {
  setupStartPosition();
  for (const std::string_view text : moves) {
    if (undoCount > UNDO_STACK_SIZE - 2) return 0;
    generateRootMoves();
    const Move found = findMove(std::string(text).c_str());
    if (found == 0 || !playMove(found)) return 0;
    searchPly = 0;
  }
  return 1;
}

// One line of the answer: NUMBER tab PLIES tab MOVES tab NAME.
inline const char* checkOpeningLine(std::string_view line, int number) {
  const std::vector<std::string_view> fields = split(line, '\t');
  if (fields.size() != 4) return "an opening line does not hold four fields";
  int n = 0;
  int plies = 0;
  if (!isNumber(fields[0], &n) || n != number) return "the openings are not numbered 1, 2, 3, ...";
  if (!isNumber(fields[1], &plies) || plies < 1) return "an opening's ply count is no number";
  const std::vector<std::string_view> moves = split(fields[2], ' ');
  if (static_cast<int>(moves.size()) != plies) return "an opening's ply count is not its moves'";
  if (!replays(moves)) return "an opening's moves do not replay from the start position";
  return nullptr;
}

}  // namespace openings_check_detail

// The answer of "quorvex-tools openings" to bytes: exit status 0 with one
// well-formed line per opening (numbered from 1, its moves legal in turn from
// the start position) and nothing on standard error, or status 1 with nothing
// on standard output and one printable line on standard error. A file with a
// NUL byte in it is no text and must be refused.
inline const char* checkOpeningsAnswer(const std::uint8_t* data, std::size_t size, int status,
                                       const std::string& out, const std::string& err) {
  using namespace openings_check_detail;
  if (status == 1) {
    if (!out.empty()) return "a refused file printed openings";
    if (err.empty() || err.back() != '\n' || err.find('\n') != err.size() - 1)
      return "a refusal is not one line on standard error";
    if (err.rfind("openings: ", 0) != 0) return "a refusal does not begin with \"openings: \"";
    return nullptr;
  }
  if (status != 0) return "the openings reader exited with a status other than 0 and 1";
  if (!err.empty()) return "a file taken whole wrote to standard error";
  if (std::memchr(data, 0, size) != nullptr) return "a file with a NUL byte was taken";
  if (out.empty() || out.back() != '\n') return "a file taken printed no whole line";
  const std::vector<std::string_view> lines =
      split(std::string_view(out).substr(0, out.size() - 1), '\n');
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (const char* broken = checkOpeningLine(lines[i], static_cast<int>(i) + 1)) return broken;
  return nullptr;
}
