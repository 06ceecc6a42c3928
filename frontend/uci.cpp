// The UCI loop. Input is read a line at a time by a second thread, so that
// "stop", "quit" and "isready" are heard while the engine thinks; every other
// line is handed to the main thread, which alone touches the engine. A line's
// first word is compared, whole and case-sensitively:
//
//   uci          "id name Quorvex", "id author the Quorvex developers", "uciok"
//   isready      "readyok"; during a think the input thread answers at once
//   ucinewgame   the start position
//   position startpos [moves M ...]
//   position fen FEN [moves M ...]
//                the position, then the moves in coordinates with lowercase
//                promotion letters; a refused FEN, a refused move or a game
//                too long for the record keeps the previous position whole
//   go ...       one think: an "info depth ..." line per completed iteration,
//                then "bestmove M" ("bestmove 0000" when there is no move)
//     depth D          D iterations (1 to 32), no practical time limit
//     movetime T       T milliseconds
//     wtime/btime T    the clock of each side; with winc/binc, movestogo
//     nodes N          stop at the first clock poll at or past N nodes
//     infinite         think until "stop", even past a mate found early
//     ponder           not supported: said so, then ignored
//     (nothing)        the engine's default, 6 iterations
//   stop         ends a think at once; nothing when none runs
//   quit         ends the program, at once also during a think
//   setoption, debug, register, ponderhit and anything else
//                "info string ..." saying what was not understood
//
// The end of input ends the program once the current think is over; it ends a
// "go infinite" at once. A line that names nothing is skipped.
#include "frontend/uci.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/engine_turn.h"
#include "frontend/notation.h"
#include "frontend/uci_info.h"
#include "frontend/uci_time.h"
#include "search/driver.h"
#include "search/limits.h"

namespace {

// "go infinite" ends by "stop" alone; this limit is over 24 days.
constexpr int INFINITE_TIME = std::numeric_limits<int>::max();
constexpr std::int64_t NO_NODE_LIMIT = std::numeric_limits<std::int64_t>::max();

// What the input thread and the main thread share, all guarded by inputLock.
// stopRequested (search/limits.h) is set under the same lock, so that the main
// thread, clearing it as a think begins, can see every stop already queued.
std::mutex inputLock;
std::condition_variable inputArrived;
std::deque<std::string> pendingLines;
int inputEnded = 0;       // standard input has reached its end
int thinkRunning = 0;     // a think is on, so the input thread answers "isready"
int thinkIsInfinite = 0;  // the think waits for "stop"; the end of input stops it too

using Words = std::vector<std::string_view>;

Words splitWords(std::string_view line) {
  Words words;
  std::size_t at = 0;
  for (;;) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

std::string_view firstWord(std::string_view line) {
  const Words words = splitWords(line);
  return words.empty() ? std::string_view() : words[0];
}

// Every line the interface waits for is flushed at once; each goes out in one
// call, so that lines of the two threads never interleave.
void sendLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

void sendInfo(std::string_view text) {
  std::string line("info string ");
  line += text;
  sendLine(line);
}

// The input thread: reads until "quit" or the end of input. Only "stop" and
// "quit" reach into a running think, through stopRequested.
void readInput() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view word = firstWord(line);
    std::lock_guard<std::mutex> guard(inputLock);
    if (word == "isready" && thinkRunning) {
      sendLine("readyok");
      continue;
    }
    if (word == "stop" || word == "quit") stopRequested.store(1);
    const int isQuit = word == "quit";
    pendingLines.push_back(std::move(line));
    line.clear();
    inputArrived.notify_one();
    if (isQuit) return;
  }
  std::lock_guard<std::mutex> guard(inputLock);
  inputEnded = 1;
  if (thinkRunning && thinkIsInfinite) stopRequested.store(1);
  inputArrived.notify_one();
}

// The next line for the main thread, waiting for one; 0 at the end of input.
int takeLine(std::string& line) {
  std::unique_lock<std::mutex> guard(inputLock);
  inputArrived.wait(guard, [] { return !pendingLines.empty() || inputEnded; });
  if (pendingLines.empty()) return 0;
  line = std::move(pendingLines.front());
  pendingLines.pop_front();
  return 1;
}

// Lines queued behind "go" were read before the think began: a stop or quit
// among them must still stop it, and an isready must not wait for it.
void beginThink(int infinite) {
  std::lock_guard<std::mutex> guard(inputLock);
  stopRequested.store(0);
  thinkRunning = 1;
  thinkIsInfinite = infinite;
  std::deque<std::string> kept;
  for (std::string& line : pendingLines) {
    const std::string_view word = firstWord(line);
    if (word == "isready") {
      sendLine("readyok");
      continue;
    }
    if (word == "stop" || word == "quit") stopRequested.store(1);
    kept.push_back(std::move(line));
  }
  pendingLines.swap(kept);
  if (inputEnded && infinite) stopRequested.store(1);
}

void endThink() {
  std::lock_guard<std::mutex> guard(inputLock);
  thinkRunning = 0;
  thinkIsInfinite = 0;
}

// A whole decimal number, saturated to the 32-bit range. Returns 0 for any
// other text.
int parseNumber(std::string_view text, int* value) {
  std::int64_t wide = 0;
  const char* end = text.data() + text.size();
  const auto [rest, fault] = std::from_chars(text.data(), end, wide);
  if (fault == std::errc::result_out_of_range) {
    wide = text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                               : std::numeric_limits<std::int64_t>::max();
  } else if (fault != std::errc() || rest != end) {
    return 0;
  }
  wide = std::clamp<std::int64_t>(wide, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
  *value = static_cast<int>(wide);
  return 1;
}

// ---- position ----

// Everything a "position" command changes, so that a refused one can leave no
// trace. The move lists are generated afresh instead.
struct SavedPosition {
  int color[64];
  int piece[64];
  int side;
  int castle;
  int enPassant;
  int fifty;
  int undo;
  UndoRecord records[UNDO_STACK_SIZE];
};
SavedPosition savedPosition;

void refreshRootMoves() {
  searchPly = 0;
  generateMoves();
}

void savePosition() {
  std::memcpy(savedPosition.color, squareColor, sizeof squareColor);
  std::memcpy(savedPosition.piece, squarePiece, sizeof squarePiece);
  savedPosition.side = sideToMove;
  savedPosition.castle = castleRights;
  savedPosition.enPassant = enPassantSquare;
  savedPosition.fifty = fiftyCount;
  savedPosition.undo = undoCount;
  std::memcpy(savedPosition.records, undoStack, sizeof undoStack);
}

void restorePosition() {
  std::memcpy(squareColor, savedPosition.color, sizeof squareColor);
  std::memcpy(squarePiece, savedPosition.piece, sizeof squarePiece);
  sideToMove = savedPosition.side;
  otherSide = savedPosition.side ^ 1;
  castleRights = savedPosition.castle;
  enPassantSquare = savedPosition.enPassant;
  fiftyCount = savedPosition.fifty;
  undoCount = savedPosition.undo;
  std::memcpy(undoStack, savedPosition.records, sizeof undoStack);
  refreshRootMoves();
}

// Two squares and, for a promotion, its lowercase letter: the typed-move rule
// alone would also take "e2e4x" or "i9a1" for some move or none.
int isMoveText(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return 0;
  for (int i = 0; i < 4; i += 2) {
    if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return 0;
  }
  return text.size() == 4 || std::string_view("nbrq").find(text[4]) != std::string_view::npos;
}

// Makes one move of a "position" line; 0 with a reason in why when refused.
// A promotion must name its piece, and only a promotion may.
int playListedMove(std::string_view text, std::string& why) {
  refreshRootMoves();
  if (!isMoveText(text)) {
    why = "not a move: ";
  } else if (!gameRecordHasRoom()) {
    why = "the game is too long for the engine's record at ";
  } else if (!playTypedMove(std::string(text).c_str(), LETTERS_LOWERCASE)) {
    why = "illegal move: ";
  } else {
    const int promoted = (moveFlags(undoStack[undoCount - 1].move) & MOVE_PROMOTION) != 0;
    if (promoted == (text.size() == 5)) return 1;
    why = promoted ? "a promotion needs its piece: " : "not a promotion: ";
  }
  why += text;
  return 0;
}

// The FEN text of a "position fen" line, the fields up to "moves". The two
// counters, which some interfaces leave out, default to 0 and 1.
std::string gatherFen(const Words& words, std::size_t& next) {
  std::string fen;
  int fields = 0;
  for (; next < words.size() && words[next] != "moves"; ++next, ++fields) {
    if (!fen.empty()) fen += ' ';
    fen += words[next];
  }
  if (fields == 4) fen += " 0";
  if (fields == 4 || fields == 5) fen += " 1";
  return fen;
}

void setPosition(const Words& words) {
  if (words.size() < 2 || (words[1] != "startpos" && words[1] != "fen")) {
    sendInfo("position needs startpos or fen; the position stays as it was");
    return;
  }
  savePosition();
  std::size_t next = 2;
  if (words[1] == "startpos") {
    setupStartPosition();
  } else {
    char message[128];
    const std::string fen = gatherFen(words, next);
    if (!setPositionFromFen(fen.c_str(), message, static_cast<int>(sizeof message))) {
      sendInfo(std::string("bad FEN (") + message + "); the position stays as it was");
      return;
    }
  }
  std::string why;
  if (next < words.size() && words[next] != "moves") {
    why = std::string("expected moves, not ") + std::string(words[next]);
  } else {
    for (++next; next < words.size(); ++next) {
      if (!playListedMove(words[next], why)) break;
    }
  }
  if (!why.empty()) {
    restorePosition();
    sendInfo(why + "; the position stays as it was");
    return;
  }
  refreshRootMoves();
}

// ---- go ----

struct GoRequest {
  int depth = 0;  // 0: not given
  int moveTime = -1;
  int clock[2] = {-1, -1};
  int increment[2] = {0, 0};
  int movesToGo = 0;
  std::int64_t nodes = NO_NODE_LIMIT;
  int infinite = 0;
};

constexpr std::string_view GO_KEYWORDS[] = {"depth", "movetime", "wtime",     "btime",
                                            "winc",  "binc",     "movestogo", "nodes",
                                            "mate",  "infinite", "ponder",    "searchmoves"};

int isGoKeyword(std::string_view word) {
  return std::find(std::begin(GO_KEYWORDS), std::end(GO_KEYWORDS), word) != std::end(GO_KEYWORDS);
}

// Reads the number after the go argument at words[at] into value, moving at
// past it; says so when it is missing or not a number. A word that is itself
// an argument is left for the next round.
int takeNumber(const Words& words, std::size_t& at, int* value) {
  const std::string name(words[at]);
  if (at + 1 >= words.size() || isGoKeyword(words[at + 1])) {
    sendInfo("go: " + name + " needs a number; ignored");
    return 0;
  }
  ++at;
  if (parseNumber(words[at], value)) return 1;
  sendInfo("go: " + name + " needs a number, not " + std::string(words[at]) + "; ignored");
  return 0;
}

// The arguments of "go"; one that is not understood is said and skipped, and
// the think runs on the rest, for the interface waits for its bestmove.
GoRequest readGoRequest(const Words& words) {
  GoRequest request;
  for (std::size_t at = 1; at < words.size(); ++at) {
    const std::string_view word = words[at];
    int value = 0;
    if (word == "infinite") {
      request.infinite = 1;
    } else if (word == "ponder") {
      sendInfo("go: ponder is not supported; thinking on the position given");
    } else if (word == "searchmoves") {
      sendInfo("go: searchmoves is not supported; all moves are searched");
      while (at + 1 < words.size() && !isGoKeyword(words[at + 1])) ++at;
    } else if (word == "mate") {
      if (takeNumber(words, at, &value)) sendInfo("go: mate is not supported; ignored");
    } else if (isGoKeyword(word)) {
      if (!takeNumber(words, at, &value)) continue;
      if (word == "depth") request.depth = std::clamp(value, 1, FULL_DEPTH);
      if (word == "movetime") request.moveTime = std::max(value, 0);
      if (word == "wtime") request.clock[WHITE] = value;
      if (word == "btime") request.clock[BLACK] = value;
      if (word == "winc") request.increment[WHITE] = std::max(value, 0);
      if (word == "binc") request.increment[BLACK] = std::max(value, 0);
      if (word == "movestogo") request.movesToGo = std::max(value, 0);
      if (word == "nodes") request.nodes = std::max(value, 0);
    } else {
      sendInfo("go: " + std::string(word) + " is not understood; ignored");
    }
  }
  return request;
}

void setLimits(const GoRequest& request) {
  // Only the mover's own clock counts; the opponent's alone is no limit.
  // A think bounded some other way runs as deep as it may; a depth given as
  // well still ends it there.
  const int hasClock = request.clock[sideToMove] >= 0;
  if (request.infinite) {
    setMoveTime(INFINITE_TIME);
  } else if (request.moveTime >= 0) {
    setMoveTime(request.moveTime);
  } else if (hasClock) {
    const ThinkTime share = allocateThinkTime(request.clock[sideToMove],
                                              request.increment[sideToMove], request.movesToGo);
    setMoveTime(share.hardMs);
    setSoftTimeLimit(share.softMs);
  } else {
    setSearchDepth(request.nodes != NO_NODE_LIMIT ? FULL_DEPTH : DEFAULT_DEPTH);
  }
  if (request.depth > 0) depthLimit = request.depth;
  nodeLimit = request.nodes;
}

// After a "go infinite" that ended by itself, the bestmove waits for "stop".
// Returns 1 when "quit" or the end of input came instead.
int waitForStop() {
  std::string line;
  while (takeLine(line)) {
    const std::string_view word = firstWord(line);
    if (word == "stop") return 0;
    if (word == "quit") return 1;
    if (!word.empty()) sendInfo(std::string(word) + " is ignored until stop");
  }
  return 1;
}

// One think and its bestmove. Returns 1 when the program is to end.
int think(const Words& words) {
  const GoRequest request = readGoRequest(words);
  setLimits(request);
  beginThink(request.infinite);
  const Move move = thinkOfMove(&uciInfoReporter);
  const int stopped = stopRequested.load() != 0;
  const int quit = request.infinite && !stopped ? waitForStop() : 0;
  // Over before bestmove goes out: an "isready" sent after it must queue up
  // behind whatever the interface sends next, not overtake it.
  endThink();
  if (move == 0 && !gameRecordHasRoom())
    sendInfo("the game is too long for the engine's record; there is no move to give");
  sendLine(std::string("bestmove ") + (move != 0 ? formatMove(move) : "0000"));
  return quit;
}

// ---- the other commands ----

void sayUnderstood(const Words& words) {
  const std::string_view word = words[0];
  if (word == "setoption") {
    sendInfo("there are no options; setoption is ignored");
  } else if (word == "debug") {
    sendInfo("there is no debug output; debug is ignored");
  } else if (word == "register") {
    sendInfo("no registration is needed; register is ignored");
  } else if (word == "ponderhit") {
    sendInfo("pondering is not supported; ponderhit is ignored");
  } else {
    sendInfo(std::string("unknown command: ") + std::string(word));
  }
}

// Carries out one line; returns 1 when the program is to end.
int runCommand(const std::string& line) {
  const Words words = splitWords(line);
  if (words.empty()) return 0;
  const std::string_view word = words[0];
  if (word == "uci") {
    sendLine("id name Quorvex\nid author the Quorvex developers\nuciok");
  } else if (word == "isready") {
    sendLine("readyok");
  } else if (word == "ucinewgame") {
    setupStartPosition();
    refreshRootMoves();
  } else if (word == "position") {
    setPosition(words);
  } else if (word == "go") {
    return think(words);
  } else if (word == "stop") {
  } else if (word == "quit") {
    return 1;
  } else {
    sayUnderstood(words);
  }
  return 0;
}

}  // namespace

int runUci() {
  setupStartPosition();
  refreshRootMoves();
  std::thread reader(readInput);
  std::string line;
  while (takeLine(line)) {
    if (runCommand(line)) break;
  }
  // The reader has stopped by now: it ends with the "quit" that it queues
  // and at the end of input, the only two ways out of the loop.
  reader.join();
  return 0;
}
