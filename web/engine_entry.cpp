// The engine's side of the web page, compiled with the engine library into
// WebAssembly and called from the worker script. The worker owns one game: a
// start position (FEN or the initial one) and the moves played from it. The
// rules are the library's: the legal moves are board/legal.h's, a move is
// played only by playMove, and the result line is
// the game-end check's own, returned as a value. Each completed iteration of
// a think goes to the worker as it is reported, with its distance to mate as
// the engine counts it.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/engine_turn.h"
#include "frontend/gameend.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/time_share.h"
#include "tools/commands.h"

// Hands one completed iteration to the worker script, which posts it to the
// page at once, while the search goes on. Nodes travel as a double, exact
// below 2^53; the distance to mate in moves is null when the score is none.
// multiPv numbers the line of an analysis's iteration, from 1 (the best).
// clang-format off
EM_JS(void, postIteration, (int depth, int score, int elapsedMillis, double nodes,
                            const char* line, int isMate, int mateIn, int multiPv), {
  Module["onIteration"](depth, score, elapsedMillis, nodes, UTF8ToString(line),
                        isMate ? mateIn : null, multiPv);
});
// clang-format on

namespace {

// A FEN longer than this is no position; a move list of a full game record
// (about 400 half-moves of at most six characters) fits the other.
constexpr int FEN_SIZE = 128;
constexpr int MOVES_SIZE = 4096;
constexpr int MESSAGE_SIZE = 256;
constexpr int MOVE_TEXT_SIZE = 8;

// The game the worker holds, kept as text so that a refused setup can put the
// previous game back by replaying it.
char gameFen[FEN_SIZE];
char gameMoves[MOVES_SIZE];

char message[MESSAGE_SIZE];
// Every root move in coordinates with a blank after each: no more than the
// move stack holds, of at most six characters each. (The FEN reader refuses
// material no game reaches, so 218 legal moves is the real most.)
char legalText[MOVE_STACK_SIZE * 6 + 1];
char boardText[FEN_SIZE];
char bestMoveText[MOVE_TEXT_SIZE];
// The line of one iteration in coordinates: at most MAX_PLY moves of six
// characters with a blank after each.
char lineText[MAX_PLY * 7 + 1];
// One line per playing level, "NAME RATING".
char levelsText[LEVEL_COUNT * 32];

// Plays the root move whose coordinate text is exactly text: the lowercase
// promotion letter is required, so "e7e8" is no move when it promotes.
int playExactMove(const char* text) {
  if (!gameRecordHasRoom()) return 0;
  generateRootMoves();
  const Move move = findMove(text);
  if (move == 0 || !playMove(move)) return 0;
  generateRootMoves();
  return 1;
}

// Sets up fen (the initial position when empty) and plays moves, blank
// separated, from it. On a refusal message says why and the position is
// whatever the setup reached; the caller restores the game.
int setUpGame(const char* fen, const char* moves) {
  setupStartPosition();
  if (fen[0] != '\0') {
    char fault[MESSAGE_SIZE - 32];
    if (!setPositionFromFen(fen, fault, sizeof fault)) {
      std::snprintf(message, sizeof message, "bad FEN: %s", fault);
      return 0;
    }
  }
  generateRootMoves();

  int ply = 0;
  const char* cursor = moves;
  for (;;) {
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0') break;
    char text[MOVE_TEXT_SIZE];
    int length = 0;
    while (cursor[length] != '\0' && cursor[length] != ' ') ++length;
    ++ply;
    if (length >= MOVE_TEXT_SIZE) {
      std::snprintf(message, sizeof message, "move %d is not a move in coordinates", ply);
      return 0;
    }
    std::memcpy(text, cursor, length);
    text[length] = '\0';
    cursor += length;
    if (!gameRecordHasRoom()) {
      std::snprintf(message, sizeof message, "the game record is full at move %d", ply);
      return 0;
    }
    if (!playExactMove(text)) {
      std::snprintf(message, sizeof message, "move %d (%s) is not legal here", ply, text);
      return 0;
    }
  }
  return 1;
}

void reportIteration(const IterationReport& report) {
  int length = 0;
  lineText[0] = '\0';
  for (int j = 0; j < report.lineLength; ++j)
    length += std::snprintf(lineText + length, sizeof lineText - length, j == 0 ? "%s" : " %s",
                            formatMove(report.line[j]));
  postIteration(report.depth, report.score, report.elapsedMillis, static_cast<double>(report.nodes),
                lineText, isMateScore(report.score) ? 1 : 0, mateInMoves(report.score),
                report.multiPv);
}

// The page's reporter: no header, and every iteration as data. A think here
// runs to its own end (stopping it ends the worker), so none is cut short.
constexpr SearchReporter webReporter = {nullptr, reportIteration, nullptr, nullptr};

}  // namespace

extern "C" {

// Replaces the game by fen (empty for the initial position) and the moves
// played from it. Returns 1, or 0 with webMessage() saying why and the
// previous game standing as it was.
EMSCRIPTEN_KEEPALIVE int webSetGame(const char* fen, const char* moves) {
  if (std::strlen(fen) >= FEN_SIZE) {
    std::snprintf(message, sizeof message, "bad FEN: longer than %d characters", FEN_SIZE - 1);
    return 0;
  }
  if (std::strlen(moves) >= MOVES_SIZE) {
    std::snprintf(message, sizeof message, "the move list is longer than a game record");
    return 0;
  }
  if (setUpGame(fen, moves)) {
    std::memmove(gameFen, fen, std::strlen(fen) + 1);
    std::memmove(gameMoves, moves, std::strlen(moves) + 1);
    message[0] = '\0';
    return 1;
  }
  // The game standing before was set up by this same function, so it replays.
  char fault[MESSAGE_SIZE];
  std::memcpy(fault, message, sizeof fault);
  setUpGame(gameFen, gameMoves);
  std::memcpy(message, fault, sizeof message);
  return 0;
}

// Why the last refused call was refused.
EMSCRIPTEN_KEEPALIVE const char* webMessage() { return message; }

// Plays one move of the game, in coordinates with a lowercase promotion
// letter. Returns 1, or 0 with the game unchanged.
EMSCRIPTEN_KEEPALIVE int webPlayMove(const char* text) {
  const std::size_t used = std::strlen(gameMoves);
  const std::size_t length = std::strlen(text);
  if (length >= MOVE_TEXT_SIZE || used + length + 2 > MOVES_SIZE || !playExactMove(text)) {
    std::snprintf(message, sizeof message, "%.7s is not legal here", text);
    return 0;
  }
  if (used > 0) gameMoves[used] = ' ';
  std::memcpy(gameMoves + used + (used > 0 ? 1 : 0), text, length + 1);
  return 1;
}

// The legal moves of the position, in coordinates, each followed by a blank.
EMSCRIPTEN_KEEPALIVE const char* webLegalMoves() {
  int length = 0;
  generateRootMoves();
  if (gameRecordHasRoom()) {
    Move moves[MAX_LEGAL_MOVES];
    const int count = legalMoves(moves);
    for (int i = 0; i < count; ++i)
      length +=
          std::snprintf(legalText + length, sizeof legalText - length, "%s ", formatMove(moves[i]));
  }
  legalText[length] = '\0';
  return legalText;
}

// The board as the first two fields of a FEN: placement and side to move.
EMSCRIPTEN_KEEPALIVE const char* webBoard() {
  writeFen(boardText, sizeof boardText);
  // The first blank ends the placement, the second the side to move.
  char* blank = std::strchr(boardText, ' ');
  if (blank != nullptr) blank = std::strchr(blank + 1, ' ');
  if (blank != nullptr) *blank = '\0';
  return boardText;
}

// The engine's result line for the position ("1-0 {White mates}"), if the
// game has ended or may be drawn, as the console prints it after every move;
// "" otherwise, and once the game record is full.
EMSCRIPTEN_KEEPALIVE const char* webGameEnd() {
  generateRootMoves();
  return gameRecordHasRoom() ? gameEndLine(findGameEnd()) : "";
}

// The playing levels, weakest first, one "NAME RATING" line each; the last
// is full strength.
EMSCRIPTEN_KEEPALIVE const char* webLevels() {
  int length = 0;
  for (const PlayingLevel& level : playingLevels)
    length += std::snprintf(levelsText + length, sizeof levelsText - length, "%s %d\n", level.name,
                            level.elo);
  return levelsText;
}

// One think to a depth, or for millis milliseconds when millis is above 0,
// reporting each completed iteration; at the playing level of rating elo
// (see webLevels) when elo is above 0, which plays within those bounds, and
// at full strength otherwise. The draws of a level are seeded by seed.
// Returns the move chosen, in coordinates, or "" when there is none. The
// position is not changed: the page plays the move it is given.
EMSCRIPTEN_KEEPALIVE const char* webThink(int depth, int millis, int elo, int seed) {
  generateRootMoves();
  // Set whole: nothing of the last think's limits may bound this one.
  const SearchLimits limits = millis > 0 ? moveTimeLimits(millis) : depthLimits(depth);
  setPlayingLevel(elo > 0 ? 1 : 0, elo);
  levelSeed = static_cast<std::uint32_t>(seed);
  stopRequested.store(0);
  const Move move = thinkOfMove(limits, &webReporter);
  generateRootMoves();
  std::snprintf(bestMoveText, sizeof bestMoveText, "%s", move != 0 ? formatMove(move) : "");
  return bestMoveText;
}

// The analysis board's think: lines lines (from 1 to ANALYSIS_LINES) at full
// strength for millis milliseconds, each completed iteration reported line by
// line, best first. Returns the best move, as webThink does.
constexpr int ANALYSIS_LINES = 5;
EMSCRIPTEN_KEEPALIVE const char* webAnalyse(int millis, int lines) {
  generateRootMoves();
  SearchLimits limits = moveTimeLimits(millis > 0 ? millis : 1);
  limits.multiPv = lines < 1 ? 1 : lines > ANALYSIS_LINES ? ANALYSIS_LINES : lines;
  setPlayingLevel(0, 0);
  stopRequested.store(0);
  const Move move = thinkOfMove(limits, &webReporter);
  generateRootMoves();
  std::snprintf(bestMoveText, sizeof bestMoveText, "%s", move != 0 ? formatMove(move) : "");
  return bestMoveText;
}

// The deadline of one think on a clock: remaining and increment in
// milliseconds, shared out by the rule quorvex-uci uses for a clock with no
// moves to go.
EMSCRIPTEN_KEEPALIVE int webClockShare(int remaining, int increment) {
  return allocateThinkTime(remaining, increment, 0).hardMs;
}

// The developer bench at depth, printed as quorvex-tools prints it, for
// comparing the speed of the page with the native build. The game is set up
// again afterwards.
EMSCRIPTEN_KEEPALIVE int webBench(int depth) {
  char depthText[12];
  std::snprintf(depthText, sizeof depthText, "%d", depth);
  char* arguments[] = {depthText};
  const int status = runBenchCommand(1, arguments);
  std::fflush(stdout);
  setUpGame(gameFen, gameMoves);
  return status;
}

}  // extern "C"
