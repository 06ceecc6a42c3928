// The page's entry (web/engine_entry.cpp, built natively) called as the
// worker calls it, for its fuzz target and the test that replays its corpus.
// Each line of the input is one call:
//
//   set FEN|MOVES   webSetGame(FEN, MOVES); an empty FEN is the initial position
//   play MOVE       webPlayMove(MOVE)
//   legal           webLegalMoves()
//   board           webBoard()
//   end             webGameEnd()
//   think D         webThink(D, 0, 0, 0), D from 1 to 8 as the page's depths, the
//                   think held to the fuzzers' node budget
//   analyse L       webAnalyse(a minute, L), L from 0 to 9 (the entry keeps it to
//                   1 to 5 lines), held to the node budget as a think is
//
// Anything else is skipped. After every call the game the entry holds must be
// the one a model of the worker's game predicts, set up afresh from its FEN
// and moves; every answer is checked against the position.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "board/fen.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "frontend/engine_turn.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/engine_state.h"
#include "tests/fuzz/fen_check.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/think_check.h"

extern "C" {
int webSetGame(const char* fen, const char* moves);
const char* webMessage();
int webPlayMove(const char* text);
const char* webLegalMoves();
const char* webBoard();
const char* webGameEnd();
const char* webThink(int depth, int millis, int elo, int seed);
const char* webAnalyse(int millis, int lines);
}

namespace web_check_detail {

struct Iteration {
  int depth;
  int score;
  double nodes;
  std::string line;
  int isMate;
  int mateIn;
  int multiPv;  // the line's rank in its iteration, from 1
};
inline std::vector<Iteration> iterations;

// The worker's view of the game: the FEN and the moves sent to the entry.
inline std::string modelFen;
inline std::vector<std::string> modelMoves;
inline std::size_t modelMovesLength = 0;  // of the text, blanks included

inline const char* finding = nullptr;

inline void fail(const char* what) {
  if (finding == nullptr) finding = what;
}

// The move of the root list whose text is exactly text, when it is legal.
inline Move legalMoveOfText(std::string_view text) {
  generateRootMoves();
  return findMove(std::string(text).c_str());
}

// Sets up fen and moves with the library alone, as the entry is to: 1 when
// every part is taken.
inline int setUpIndependently(const std::string& fen, const std::vector<std::string>& moves) {
  setupStartPosition();
  if (!fen.empty() && (fen.size() >= 128 || !setPositionFromFen(fen.c_str(), nullptr, 0))) return 0;
  for (const std::string& text : moves) {
    if (!gameRecordHasRoom()) return 0;
    const Move move = legalMoveOfText(text);
    if (move == 0 || !playMove(move)) return 0;
    searchPly = 0;
  }
  generateRootMoves();
  return 1;
}

// The message may show the caller's own bytes (the page sends no control
// bytes: it splits moves at any white space), but it must be said and fit
// its buffer.
inline void checkRefusalMessage() {
  const char* message = webMessage();
  if (message[0] == '\0') fail("a refusal has no message");
  if (strnlen(message, 256) == 256) fail("a refusal's message overruns its buffer");
}

// The entry's position must be the model's, set up afresh.
inline void checkAgainstModel() {
  generateRootMoves();
  const PositionSnapshot held = takeSnapshot();
  if (!setUpIndependently(modelFen, modelMoves)) {
    fail("the game the entry holds cannot be set up again");
    return;
  }
  if (!(takeSnapshot() == held)) fail("the entry's position is not the game it was sent");
  if (const char* broken = findBrokenInvariant(0)) fail(broken);
}

inline void callSetGame(std::string_view argument) {
  const std::size_t bar = argument.find('|');
  const std::string fen(argument.substr(0, bar));
  const std::string moves(bar == std::string_view::npos ? "" : argument.substr(bar + 1));
  const std::vector<std::string_view> pieces = words(moves);
  const std::vector<std::string> moveWords(pieces.begin(), pieces.end());
  // A move list of a full game record fits the entry's text: longer is refused.
  const int expected = setUpIndependently(fen, moveWords) && moves.size() < 4096;
  // The entry counts on finding its own game on the board (a refusal before
  // any setup leaves it there), so the trial setup is undone.
  setUpIndependently(modelFen, modelMoves);
  const int taken = webSetGame(fen.c_str(), moves.c_str());
  if (taken != expected)
    fail(taken ? "webSetGame took a game the rules refuse" : "webSetGame refused a legal game");
  if (taken) {
    modelFen = fen;
    modelMoves = moveWords;
    modelMovesLength = moves.size();
  } else {
    checkRefusalMessage();
  }
}

inline void callPlayMove(const std::string& text) {
  // The entry keeps the moves as text of at most 4095 bytes.
  const int fits = modelMovesLength + text.size() + 2 <= 4096;
  const int expected = fits && gameRecordHasRoom() && legalMoveOfText(text) != 0;
  const int taken = webPlayMove(text.c_str());
  if (taken != expected)
    fail(taken ? "webPlayMove took a move the rules refuse" : "webPlayMove refused a legal move");
  if (taken) {
    modelMovesLength += (modelMovesLength > 0 ? 1 : 0) + text.size();
    modelMoves.push_back(text);
  } else {
    checkRefusalMessage();
  }
}

inline void callLegalMoves() {
  const std::string text = webLegalMoves();
  static Move legal[MOVE_STACK_SIZE];
  std::string expected;
  if (gameRecordHasRoom()) {
    const int count = legalRootMoves(legal);
    for (int i = 0; i < count; ++i) expected += std::string(formatMove(legal[i])) + " ";
  }
  if (text != expected) fail("webLegalMoves is not the list of legal moves");
}

inline void callBoard() {
  const std::string fen = positionAsFen();
  const std::string expected = fen.substr(0, fen.find(' ') + 2);
  if (webBoard() != expected) fail("webBoard is not the placement and side to move");
}

inline void callGameEnd() {
  static Move legal[MOVE_STACK_SIZE];
  const int room = gameRecordHasRoom();
  const int count = legalRootMoves(legal);
  const int check = isInCheck(sideToMove);
  const int fifty = fiftyCount;
  const std::string line = webGameEnd();
  if (!room) {
    if (!line.empty()) fail("webGameEnd gave a result with a full game record");
    return;
  }
  if (count == 0) {
    const char* expected = !check                ? "1/2-1/2 {Stalemate}"
                           : sideToMove == WHITE ? "0-1 {Black mates}"
                                                 : "1-0 {White mates}";
    if (line != expected) fail("webGameEnd did not announce the mate or stalemate");
    return;
  }
  if (line.empty() || line == "1/2-1/2 {Draw by repetition}") return;
  if (line == "1/2-1/2 {Draw by fifty move rule}" && fifty >= FIFTY_MOVE_PLIES) return;
  fail("webGameEnd gave a line that is no result of the position");
}

// The think's iterations as checkThinkResult reads them; the distance to
// mate that goes with each must be the one its line shows.
inline int keptIterations(think_check_detail::KeptReport* reports) {
  int count = 0;
  for (const Iteration& iteration : iterations) {
    if (count == MAX_PLY + 2) break;
    think_check_detail::KeptReport& report = reports[count++];
    report.depth = iteration.depth;
    report.score = iteration.score;
    report.nodes = static_cast<std::int64_t>(iteration.nodes);
    report.lowerBound = 0;
    report.lineLength = movesOfLine(iteration.line, report.line);
    if (report.lineLength < 0) fail("an iteration's line is not moves separated by single blanks");
    const int mate = iteration.score > MATE_FOUND || iteration.score < -MATE_FOUND;
    if (iteration.isMate != mate) fail("an iteration's mate flag does not go with its score");
    if (mate && report.lineLength >= 0 &&
        iteration.mateIn !=
            (iteration.score > 0 ? (report.lineLength + 1) / 2 : -(report.lineLength / 2)))
      fail("an iteration's distance to mate is not that of its line");
  }
  return count;
}

inline void callThink(int depth) {
  static think_check_detail::KeptReport reports[MAX_PLY + 2];
  const PositionSnapshot before = takeSnapshot();
  iterations.clear();
  thinkNodeCeiling = THINK_NODE_BUDGET;
  const std::string text = webThink(depth, 0, 0, 0);
  thinkNodeCeiling = INT64_MAX;
  // The page's thinks run to their end: only one cut short by the node
  // budget may play a move that no line showed.
  const int cutShort = searchAborted;
  if (!(takeSnapshot() == before)) fail("webThink changed the position");
  const Move move = text.empty() ? 0 : legalMoveOfText(text);
  if (!text.empty() && move == 0) fail("webThink gave a move that is not legal");
  const int count = keptIterations(reports);
  if (const char* broken = checkThinkResult(move, reports, count, depth, !cutShort)) fail(broken);
  generateRootMoves();
}

// An analysis: every iteration's lines ranked 1 to at most the lines asked
// for (and the legal moves there are), each from a root move of its own and
// legal; the best lines, taken alone, must be what a think's are.
inline void callAnalyse(int lines) {
  static think_check_detail::KeptReport reports[MAX_PLY + 2];
  static Move legal[MOVE_STACK_SIZE];
  const PositionSnapshot before = takeSnapshot();
  const int legalCount = gameRecordHasRoom() ? legalRootMoves(legal) : 0;
  const int wanted = std::min(std::clamp(lines, 1, 5), std::max(legalCount, 1));
  iterations.clear();
  thinkNodeCeiling = THINK_NODE_BUDGET;
  const std::string text = webAnalyse(60000, lines);
  thinkNodeCeiling = INT64_MAX;
  const int cutShort = searchAborted;
  if (!(takeSnapshot() == before)) fail("webAnalyse changed the position");
  const Move move = text.empty() ? 0 : legalMoveOfText(text);
  if (!text.empty() && move == 0) fail("webAnalyse gave a move that is not legal");
  std::vector<Iteration> all;
  all.swap(iterations);
  std::vector<Move> firstMoves;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Iteration& iteration = all[i];
    const int expectedRank =
        i == 0 || all[i - 1].depth != iteration.depth ? 1 : all[i - 1].multiPv + 1;
    if (iteration.multiPv != expectedRank || iteration.multiPv > wanted)
      fail("an analysis's lines are not ranked 1 to the lines asked for");
    if (iteration.multiPv == 1) {
      iterations.push_back(iteration);
      firstMoves.clear();
    }
    Move line[MAX_PLY];
    const int length = movesOfLine(iteration.line, line);
    if (length <= 0) continue;  // keptIterations below refuses what is not a line
    const int played = think_check_detail::legalPrefix(line, length);
    think_check_detail::takeBack(played);
    searchPly = 0;
    if (played != length) fail("an analysis's line holds an illegal move");
    if (std::find(firstMoves.begin(), firstMoves.end(), line[0]) != firstMoves.end())
      fail("two lines of an analysis's iteration begin with the same move");
    firstMoves.push_back(line[0]);
  }
  const int count = keptIterations(reports);
  if (const char* broken = checkThinkResult(move, reports, count, MAX_PLY, !cutShort)) fail(broken);
  generateRootMoves();
}

inline void runCall(std::string_view line) {
  // The worker hands the entry C strings: a NUL ends one.
  line = line.substr(0, line.find('\0'));
  const std::size_t blank = line.find(' ');
  const std::string_view word = line.substr(0, blank);
  const std::string_view argument =
      blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  if (word == "set") {
    callSetGame(argument);
  } else if (word == "play") {
    callPlayMove(std::string(argument));
  } else if (word == "legal") {
    callLegalMoves();
  } else if (word == "board") {
    callBoard();
  } else if (word == "end") {
    callGameEnd();
  } else if (word == "think" && argument.size() == 1 && argument[0] >= '1' && argument[0] <= '8') {
    callThink(argument[0] - '0');
  } else if (word == "analyse" && argument.size() == 1 && argument[0] >= '0' &&
             argument[0] <= '9') {
    callAnalyse(argument[0] - '0');
  } else {
    return;
  }
  checkAgainstModel();
}

}  // namespace web_check_detail

// The iterations of a think, as the worker script receives them.
inline void keepIteration(int depth, int score, double nodes, const char* line, int isMate,
                          int mateIn, int multiPv) {
  web_check_detail::iterations.push_back({depth, score, nodes, line, isMate, mateIn, multiPv});
}

// Runs the calls the bytes name on a fresh engine, after the worker's first
// (the initial position); returns the first broken invariant, or nullptr.
inline const char* checkWebCalls(const std::uint8_t* data, std::size_t size) {
  using namespace web_check_detail;
  resetEngineState();
  finding = nullptr;
  modelFen.clear();
  modelMoves.clear();
  modelMovesLength = 0;
  if (!webSetGame("", "")) fail("webSetGame refused the initial position");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= text.size() && finding == nullptr;) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    runCall(text.substr(at, end - at));
    at = end + 1;
  }
  return finding;
}
