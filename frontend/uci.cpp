// The UCI loop: the commands and their replies. Input is read a line at a
// time by a second thread (frontend/uci_input.cpp), so that "stop", "quit"
// and "isready" are heard while the engine thinks; every other line is handed
// to the main thread, which alone touches the engine. A line's first word is
// compared, whole and case-sensitively:
//
//   uci          "id name Quorvex VERSION", "id author the Quorvex developers",
//                the "option" lines, "uciok"
//   isready      "readyok"; during a think the input thread answers at once
//   ucinewgame   the start position
//   position startpos [moves M ...]
//   position fen FEN [moves M ...]
//                the position, then the moves in coordinates with lowercase
//                promotion letters. A refused FEN or a refused move leaves no
//                position: until a good "position" or "ucinewgame" comes,
//                "go" says why and answers "bestmove 0000". A game of any length is taken:
//                the record keeps only what can still repeat, and says so
//                when even that is too long for it
//   go ...       one think: an "info depth ..." line per completed iteration
//                (per line of it under MultiPV, "multipv K"), a progress line
//                with currmove about once a second between them, a last line
//                with the whole think's figures, then "bestmove M [ponder R]"
//                ("bestmove 0000" when there is no move: a mated or
//                stalemated root gets one line and no think)
//     depth D          D iterations (1 to 32), no practical time limit
//     movetime T       T milliseconds
//     wtime/btime T    the clock of each side; with winc/binc, movestogo
//     nodes N          stop at the first clock poll at or past N nodes
//     mate N           stop at a mate found or once depth 2N is done
//     searchmoves M... only these root moves; those not legal are said and
//                      left out, and with none left the answer is 0000
//     infinite         think until "stop", even past a mate found early
//     ponder           think without limit until "ponderhit", from which
//                      the other limits count, or "stop"
//     (nothing)        the engine's default, 6 iterations
//   stop         ends a think at once; nothing when none runs
//   ponderhit    the pondering think goes on under its limits; nothing when
//                none runs
//   quit         ends the program at once, also during a think; of the lines
//                read before it and not yet carried out, those answered at
//                once still are (uci, isready, position, ...), while a "go"
//                is not begun
//   setoption name N value V
//                the options of frontend/uci_options.h; anything else gets
//                an info string
//   debug, register and anything else
//                "info string ..." saying what was not understood; a line
//                says each fault once
//
// The end of input ends the program once the current think is over; it ends a
// "go infinite" at once. A line that names nothing is skipped; a line longer
// than MAX_LINE_BYTES is refused whole with one "info string". Lines waiting
// to be carried out hold a bounded number of bytes; beyond that they are
// dropped, with one "info string". A word echoed back shows only printable
// text, cut at MAX_ECHO_BYTES. A write to standard output that fails ends the
// program at once: nobody is listening any more.
#include "frontend/uci.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "frontend/command_line.h"
#include "frontend/engine_turn.h"
#include "frontend/notation.h"
#include "frontend/uci_info.h"
#include "frontend/uci_input.h"
#include "frontend/uci_options.h"
#include "search/driver.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/multipv.h"
#include "search/time_share.h"

void (*uciAfterThink)(Move move, int finalLineSent) = nullptr;

namespace {

// "go infinite" ends by "stop" alone; this limit is over 24 days.
constexpr int INFINITE_TIME = std::numeric_limits<int>::max();
constexpr std::int64_t NO_NODE_LIMIT = std::numeric_limits<std::int64_t>::max();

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

// A word of the input as it may be shown: printable ASCII as it is, every
// other byte as \xHH, so that no control byte reaches the interface or a
// terminal, and no more than MAX_ECHO_BYTES of it.
std::string echoed(std::string_view word) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (const char c : word.substr(0, MAX_ECHO_BYTES)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      text += c;
    } else {
      text += "\\x";
      text += hex[byte >> 4];
      text += hex[byte & 15];
    }
  }
  if (word.size() > MAX_ECHO_BYTES) text += "...";
  return text;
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
PositionSnapshot savedPosition;

// Why the last "position" was refused, or empty while the position is the one
// the interface asked for. A think on the previous position would answer for
// a game the interface does not have.
std::string positionRefusal;

// Refuses a "position": the board is put back whole, and "go" has nothing to
// answer for until a position is given.
void refusePosition(const std::string& why) {
  positionRefusal = why;
  sendInfo(why + "; there is no position until a good one is given");
}

void savePosition() { savedPosition = takeSnapshot(); }

void restorePosition() {
  restoreSnapshot(savedPosition);
  generateRootMoves();
}

// Two squares and, for a promotion, its lowercase letter: the typed-move rule
// alone would also take "e2e4x" or "i9a1" for some move or none.
bool isMoveText(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return false;
  for (int i = 0; i < 4; i += 2) {
    if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return false;
  }
  return text.size() == 4 || std::string_view("nbrq").find(text[4]) != std::string_view::npos;
}

// The most undo records a "position" line leaves in use: the search then
// still has one for each of its plies, and the game-end check one more.
constexpr int KEPT_RECORDS = UNDO_STACK_SIZE - MAX_PLY - 2;

// Makes room in the game record, which an interface fills by sending the
// whole game on every move. Only positions since the last capture or pawn
// move can occur again, and the repetition count reads no record older than
// the one of that move, so every record before it is dropped. When even that
// part is too long, its newest part is kept; returns 1 when repetitions
// further back are then lost.
int makeRoomInRecord() {
  int kept = std::min(undoCount, fiftyCount + 1);
  const int lost = kept > KEPT_RECORDS - 1;
  if (lost) kept = KEPT_RECORDS - 1;
  std::memmove(undoStack, undoStack + (undoCount - kept), sizeof undoStack[0] * kept);
  undoCount = kept;
  return lost;
}

// Makes one move of a "position" line; 0 with a reason in why when refused.
// A promotion must name its piece, and only a promotion may.
int playListedMove(std::string_view text, std::string& why) {
  generateRootMoves();
  if (!isMoveText(text)) {
    why = "not a move: ";
  } else if (!playTypedMove(std::string(text).c_str(), LETTERS_LOWERCASE)) {
    why = "illegal move: ";
  } else {
    const int promoted = (moveFlags(undoStack[undoCount - 1].move) & MOVE_PROMOTION) != 0;
    if (promoted == (text.size() == 5)) return 1;
    why = promoted ? "a promotion needs its piece: " : "not a promotion: ";
  }
  why += echoed(text);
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
    refusePosition("position needs startpos or fen");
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
      refusePosition(std::string("bad FEN (") + message + ")");
      return;
    }
  }
  std::string why;
  int repetitionsLost = 0;
  if (next < words.size() && words[next] != "moves") {
    why = "expected moves, not " + echoed(words[next]);
  } else {
    for (++next; next < words.size(); ++next) {
      if (undoCount >= KEPT_RECORDS && makeRoomInRecord()) repetitionsLost = 1;
      if (!playListedMove(words[next], why)) break;
    }
  }
  if (!why.empty()) {
    restorePosition();
    refusePosition(why);
    return;
  }
  positionRefusal.clear();
  if (repetitionsLost)
    sendInfo("the game since the last capture or pawn move is longer than the engine's record of " +
             std::to_string(KEPT_RECORDS - 1) + " plies; repetitions further back are not seen");
  generateRootMoves();
}

// ---- go ----

struct GoRequest {
  int depth = 0;  // 0: not given
  int moveTime = -1;
  int clock[2] = {-1, -1};  // -1: not given; a clock at or below zero reads 0
  int increment[2] = {0, 0};
  int movesToGo = 0;
  std::int64_t nodes = NO_NODE_LIMIT;
  int mateMoves = 0;  // 0: not given
  int infinite = 0;
  int ponder = 0;
  Words searchMoves;  // as given, checked against the position by the think
};

constexpr std::string_view GO_KEYWORDS[] = {"depth", "movetime", "wtime",     "btime",
                                            "winc",  "binc",     "movestogo", "nodes",
                                            "mate",  "infinite", "ponder",    "searchmoves"};

// The keyword's place in GO_KEYWORDS, or -1 for any other word.
int goKeywordIndex(std::string_view word) {
  const auto* found = std::find(std::begin(GO_KEYWORDS), std::end(GO_KEYWORDS), word);
  return found == std::end(GO_KEYWORDS) ? -1 : static_cast<int>(found - std::begin(GO_KEYWORDS));
}

bool isGoKeyword(std::string_view word) { return goKeywordIndex(word) >= 0; }

// What a "go" line did wrong, each fault said once however often the line
// repeats it: a keyword's fault the first time that keyword errs, an unknown
// word the first time, and how many more unknown words there were at the end.
struct GoComplaints {
  unsigned keywordsSaid = 0;  // bit i: GO_KEYWORDS[i] has been complained of
  int unknownWords = 0;

  void aboutKeyword(std::string_view keyword, const std::string& text) {
    const unsigned bit = 1u << goKeywordIndex(keyword);
    if ((keywordsSaid & bit) != 0) return;
    keywordsSaid |= bit;
    sendInfo(text);
  }
  void aboutUnknownWord(std::string_view word) {
    if (unknownWords++ == 0) sendInfo("go: " + echoed(word) + " is not understood; ignored");
  }
  void finish() const {
    if (unknownWords > 1)
      sendInfo("go: " + std::to_string(unknownWords - 1) + " more words not understood; ignored");
  }
};

// Reads the number after the go argument at words[at] into value, moving at
// past it; says so when it is missing or not a number. A word that is itself
// an argument is left for the next round.
int takeNumber(const Words& words, std::size_t& at, int* value, GoComplaints& complaints) {
  const std::string_view name = words[at];
  if (at + 1 >= words.size() || isGoKeyword(words[at + 1])) {
    complaints.aboutKeyword(name, "go: " + std::string(name) + " needs a number; ignored");
    return 0;
  }
  ++at;
  if (parseNumber(words[at], value)) return 1;
  complaints.aboutKeyword(
      name, "go: " + std::string(name) + " needs a number, not " + echoed(words[at]) + "; ignored");
  return 0;
}

// Sets the limit that a numeric keyword of "go" names: a value below zero
// reads 0, a depth is held to 1 ... FULL_DEPTH.
void setNumericLimit(GoRequest& request, std::string_view word, int value) {
  const int atLeastZero = std::max(value, 0);
  if (word == "depth") request.depth = std::clamp(value, 1, FULL_DEPTH);
  if (word == "movetime") request.moveTime = atLeastZero;
  if (word == "wtime") request.clock[WHITE] = atLeastZero;
  if (word == "btime") request.clock[BLACK] = atLeastZero;
  if (word == "winc") request.increment[WHITE] = atLeastZero;
  if (word == "binc") request.increment[BLACK] = atLeastZero;
  if (word == "movestogo") request.movesToGo = atLeastZero;
  if (word == "nodes") request.nodes = atLeastZero;
  if (word == "mate") request.mateMoves = std::clamp(value, 1, FULL_DEPTH / 2);
}

// The keywords of "go" that take no number: returns false when words[at] is
// none of them; otherwise at is left on the last word the keyword took.
bool takeFlag(const Words& words, std::size_t& at, GoRequest& request) {
  const std::string_view word = words[at];
  if (word == "infinite") {
    request.infinite = 1;
  } else if (word == "ponder") {
    request.ponder = 1;
  } else if (word == "searchmoves") {
    while (at + 1 < words.size() && !isGoKeyword(words[at + 1]))
      request.searchMoves.push_back(words[++at]);
  } else {
    return false;
  }
  return true;
}

// The arguments of "go"; one that is not understood is said and skipped, and
// the think runs on the rest, for the interface waits for its bestmove.
GoRequest readGoRequest(const Words& words) {
  GoRequest request;
  GoComplaints complaints;
  for (std::size_t at = 1; at < words.size(); ++at) {
    const std::string_view word = words[at];
    int value = 0;
    if (!isGoKeyword(word)) {
      complaints.aboutUnknownWord(word);
    } else if (!takeFlag(words, at, request) && takeNumber(words, at, &value, complaints)) {
      setNumericLimit(request, word, value);
    }
  }
  complaints.finish();
  return request;
}

// The limits of a "go", set whole. Only the mover's own clock counts; the
// opponent's alone is no limit. A think bounded some other way runs as deep
// as it may; a depth given as well still ends it there. A pondering think
// holds these until "ponderhit".
SearchLimits limitsOf(const GoRequest& request) {
  const int hasClock = request.clock[sideToMove] >= 0;
  SearchLimits limits;
  if (request.infinite) {
    limits = moveTimeLimits(INFINITE_TIME);
  } else if (request.moveTime >= 0) {
    limits = moveTimeLimits(request.moveTime);
  } else if (hasClock) {
    const ThinkTime share =
        allocateThinkTime(request.clock[sideToMove], request.increment[sideToMove],
                          request.movesToGo, moveOverheadOption());
    limits = moveTimeLimits(share.hardMs);
    limits.softTimeMs = share.softMs;
  } else {
    const int unbounded = request.nodes != NO_NODE_LIMIT || request.mateMoves > 0;
    limits = depthLimits(unbounded ? FULL_DEPTH : DEFAULT_DEPTH);
  }
  if (request.depth > 0) limits.depth = request.depth;
  limits.nodes = request.nodes;
  limits.mateMoves = request.mateMoves;
  limits.multiPv = multiPvOption();
  limits.ponder = request.ponder;
  return limits;
}

// The legal root move whose coordinates are text (an empty text: any), or 0.
Move legalRootMove(std::string_view text) {
  generateRootMoves();
  if (!text.empty()) return findMove(std::string(text).c_str());
  Move moves[MAX_LEGAL_MOVES];
  return legalMoves(moves) > 0 ? moves[0] : 0;
}

// The moves of "searchmoves" into limits; those that are no legal move here
// are said once and left out. Returns 0 when moves were named and none is left.
int takeSearchMoves(const GoRequest& request, SearchLimits& limits) {
  std::string refused;
  for (const std::string_view text : request.searchMoves) {
    const Move move = legalRootMove(text);
    Move* end = limits.searchMoves + limits.searchMoveCount;
    if (move == 0) {
      if (!refused.empty()) refused += ' ';
      refused += echoed(text);
    } else if (std::find(limits.searchMoves, end, move) == end &&
               limits.searchMoveCount < MAX_ROOT_MOVES) {
      limits.searchMoves[limits.searchMoveCount++] = move;
    }
  }
  generateRootMoves();
  if (!refused.empty()) sendInfo("go searchmoves: not a legal move here, left out: " + refused);
  return request.searchMoves.empty() || limits.searchMoveCount > 0;
}

// After a "go infinite" or "go ponder" that ended by itself, the bestmove
// waits for "stop" (or, pondering, "ponderhit"). Returns 1 when "quit" or the
// end of input came instead.
int waitForStop(int ponder) {
  if (ponder && ponderReleased.load() != 0) return 0;
  std::string line;
  int kind = LINE_COMMAND;
  while (takeLine(line, &kind)) {
    const std::string_view word = firstWord(line);
    if (word == "stop" || (ponder && word == "ponderhit")) return 0;
    if (!word.empty()) sendInfo(echoed(word) + " is ignored until stop");
  }
  return 1;
}

// The answer to "go" while there is no position: the interface waits for a
// bestmove, and a "go infinite" gives it only after "stop". Returns 1 when the
// program is to end.
int answerWithoutMove(const GoRequest& request, const std::string& why) {
  const int open = request.infinite || request.ponder;
  beginThink(open);
  sendInfo(why);
  const int quit = open && stopRequested.load() == 0 ? waitForStop(request.ponder) : 0;
  endThink();
  sendLine("bestmove 0000");
  return quit;
}

// A root with no legal move: one line, mate 0 or a draw, and no think.
int answerMatedOrStalemated(const GoRequest& request) {
  const int open = request.infinite || request.ponder;
  beginThink(open);
  sendLine(isInCheck(sideToMove) != 0 ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
  const int quit = open && stopRequested.load() == 0 ? waitForStop(request.ponder) : 0;
  endThink();
  sendLine("bestmove 0000");
  return quit;
}

// The bestmove line, with the reply the line expects when it has one.
std::string bestMoveLine(Move move) {
  if (move == 0) return "bestmove 0000";
  std::string line = std::string("bestmove ") + formatMove(move);
  const Move reply = expectedReply(move);
  if (reply != 0) line += std::string(" ponder ") + formatMove(reply);
  return line;
}

// One think and its bestmove. Returns 1 when the program is to end.
int think(const Words& words) {
  const GoRequest request = readGoRequest(words);
  if (!positionRefusal.empty())
    return answerWithoutMove(request, "no position to think on: " + positionRefusal);
  SearchLimits limits = limitsOf(request);
  if (!takeSearchMoves(request, limits))
    return answerWithoutMove(request, "go searchmoves: no legal move left to search");
  const int hasMove = legalRootMove("") != 0;
  generateRootMoves();
  if (!hasMove) return answerMatedOrStalemated(request);
  const int open = request.infinite || request.ponder;
  beginThink(open);
  beginUciReport(limits.multiPv > 1 && levelLimited == 0);
  const Move move = thinkOfMove(limits, &uciInfoReporter);
  const int finalLineSent = sendFinalInfo(move);
  if (uciAfterThink != nullptr) uciAfterThink(move, finalLineSent);
  const int stopped = stopRequested.load() != 0;
  const int quit = open && !stopped ? waitForStop(request.ponder) : 0;
  // Over before bestmove goes out: an "isready" sent after it must queue up
  // behind whatever the interface sends next, not overtake it.
  endThink();
  if (move == 0 && !gameRecordHasRoom())
    sendInfo("the game is too long for the engine's record; there is no move to give");
  sendLine(bestMoveLine(move));
  return quit;
}

// ---- the other commands ----

void sayUnderstood(const Words& words) {
  const std::string_view word = words[0];
  if (word == "debug") {
    sendInfo("there is no debug output; debug is ignored");
  } else if (word == "register") {
    sendInfo("no registration is needed; register is ignored");
  } else {
    sendInfo("unknown command: " + echoed(word));
  }
}

// Carries out one line, of the given kind; returns 1 when the program is to end.
int runCommand(const std::string& line, int kind) {
  if (kind == LINE_TOO_LONG) {
    const std::string refusal =
        "a line of more than " + std::to_string(MAX_LINE_BYTES) + " bytes is refused whole";
    if (line == "position")
      refusePosition(refusal);
    else
      sendInfo(refusal);
    return 0;
  }
  const Words words = splitWords(line);
  if (words.empty()) return 0;
  const std::string_view word = words[0];
  if (word == "uci") {
    sendLine(std::string("id name Quorvex ") + programVersion() +
             "\nid author the Quorvex developers\n" + optionLines() + "uciok");
  } else if (word == "isready") {
    sendLine("readyok");
  } else if (word == "ucinewgame") {
    setupStartPosition();
    generateRootMoves();
    positionRefusal.clear();
  } else if (word == "position") {
    setPosition(words);
  } else if (word == "setoption") {
    const std::string why = setOption(words);
    if (!why.empty()) sendInfo(why);
  } else if (word == "go") {
    return think(words);
  } else if (word == "stop" || word == "ponderhit") {
    // Heard by the input thread already; nothing when no think runs.
  } else {
    sayUnderstood(words);
  }
  return 0;
}

// The commands' state as a fresh start has it: the start position, the
// options' defaults, and no refusal standing.
void resetUciCommands() {
  resetOptions();
  positionRefusal.clear();
  stopRequested.store(0);
  ponderReleased.store(0);
  setupStartPosition();
  generateRootMoves();
}

// The loop itself, whichever way the input is read.
void runCommands() {
  std::string line;
  int kind = LINE_COMMAND;
  while (takeLine(line, &kind)) {
    if (runCommand(line, kind)) break;
  }
}

}  // namespace

int runUci() {
  resetUciCommands();
  startInput();
  runCommands();
  // The reader has stopped by now: it ends with "quit" and at the end of
  // input, the only two ways out of the loop.
  finishInput();
  return 0;
}

int runUciInThisThread(int readAhead) {
  resetUciCommands();
  startInputInThisThread(readAhead);
  runCommands();
  finishInput();
  return 0;
}
