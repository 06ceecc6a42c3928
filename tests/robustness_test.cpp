// Robustness: whatever is typed at the program or sent by an interface, it
// answers as the loops say, keeps its position intact and never writes out of
// bounds. Process tests run the quorvex program itself (the sanitized one in
// the sanitizer build); the fuzz corpora are also replayed in this process
// through the fuzz targets' own harness, invariants included.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/engine_turn.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/limits.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"
#include "tests/fuzz/harness.h"
#include "tests/process.h"
#include "tests/test_helpers.h"

namespace {

using ConsoleEndOfInput = EngineTest;
using GameLength = EngineTest;
using MoveStackCapacity = EngineTest;
using SelfPlay = EngineTest;
using XboardEndOfInput = EngineTest;

const std::string PROMPT = "Quorvex> ";
const std::string REFUSED = "Illegal move.\n";
const std::string HEADER = "depth      nodes  score  pvList\n";
const std::string NO_MOVE = "(no legal moves)\n";

std::string xboardError(const std::string& word) {
  return "Error (unknown command): " + word + "\n";
}

// Runs the quorvex program with input as its standard input.
ProgramRun runQuorvex(const std::string& input) { return runProgram(quorvexPath(), {}, input); }

// The program's output for empty input is the banner and one prompt.
const std::string& banner() {
  static const std::string text = [] {
    std::string output = runQuorvex("").output;
    return output.substr(0, output.size() - std::min(output.size(), PROMPT.size()));
  }();
  return text;
}

// The console's output after the banner, cut at each prompt: entry i is what
// the i-th token read produced, and the last entry is empty when input ended
// at a prompt.
std::vector<std::string> consoleReplies(const std::string& output) {
  std::vector<std::string> replies;
  std::size_t start = banner().size() + PROMPT.size();
  if (output.compare(0, start, banner() + PROMPT) != 0) return replies;
  for (std::size_t next; (next = output.find(PROMPT, start)) != std::string::npos;
       start = next + PROMPT.size())
    replies.push_back(output.substr(start, next - start));
  replies.push_back(output.substr(start));
  return replies;
}

// ---------------------------------------------------------------------------
// Bad input at the console. Every case runs after "sd 2" and is followed by
// "go": a think from the start position whose output is fixed, so that any
// trace the bad input left in the position or the limits shows.

struct ConsoleCase {
  const char* name;
  std::string input;
  std::string replies;  // the output of the input's tokens, prompts included
};

// A failing case is named by its name, not by its bytes.
void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

std::string reply(const std::string& text) { return PROMPT + text; }

std::vector<ConsoleCase> consoleCases() {
  const std::string longWord(100000, 'x');
  return {
      {"NulEndsTheTokenText", std::string("e2\0e4 off\0junk sd\0junk 2", 24),
       reply(REFUSED) + reply("") + reply("")},
      {"ControlCharacters", "\x01\x02\x03 \x7f \x1b[A \x08", repeated(reply(REFUSED), 4)},
      {"CarriageReturnsAndOtherBlanks", "e2e4\r\n\t\v\fe7e5\r\nundo\r\nundo\r\n\r\n",
       repeated(reply(""), 4)},
      {"InvalidUtf8", "\xc3\x28 \xff\xfe\xfd \xe2\x82 \xed\xa0\x80", repeated(reply(REFUSED), 4)},
      {"HighBytesWhereSquaresBelong", "e2\xe4\xe4 \xa1\xb2\xc3\xd4 \x80\x80\x80\x80\x80",
       repeated(reply(REFUSED), 3)},
      {"TokenOfAHundredThousandCharacters", longWord, reply(REFUSED)},
      // Only the first 255 characters count: the move is made, and what
      // follows up to the next blank is dropped rather than read as a token.
      {"LongTokenBeginningWithAMove", "e2e4" + longWord + " undo", reply("") + reply("")},
      {"LongTokenEndingInACommand", std::string(255, 'x') + "go", reply(REFUSED)},
      {"CommandsInTheWrongCase", "GO Go gO OFF Quit QUIT UNDO NEW Xboard XBOARD SD 3 St 3",
       repeated(reply(REFUSED), 14)},
      {"MovesForTheSideNotToMove", "e7e5 g8f6 e2e4 e2e4 g1f3 undo",
       reply(REFUSED) + reply(REFUSED) + reply("") + reply(REFUSED) + reply(REFUSED) + reply("")},
      // A depth below 1 reads as 1: "go" once said "(no legal moves)" in
      // a position full of them.
      {"DepthBelowOne", "sd 0 go undo sd -5 go undo sd 2",
       repeated(reply("") + reply(HEADER + "  1         21     48  d2d4\nQuorvex move: d2d4\n") +
                    reply(""),
                2) +
           reply("")},
      {"NumbersBeyond32Bits", "st 99999999999 sd 99999999999999999999 st -99999999999 sd 2",
       repeated(reply(""), 4)},
      // A sign without a digit is taken; the word after it is a token again.
      {"LimitWithoutANumber", "st - sd + st x sd",
       reply("") + reply("") + reply("") + reply(REFUSED) + reply("")},
      {"NoTokensAtAll", "\t\v\f\r\n   \n", ""},
  };
}

class ConsoleBadInput : public EngineTestWithParam<ConsoleCase> {};

TEST_P(ConsoleBadInput, GetsItsReplyAndLeavesThePositionIntact) {
  const ProgramRun reference = runQuorvex("sd 2\ngo\n");
  const std::vector<std::string> referenceReplies = consoleReplies(reference.output);
  ASSERT_EQ(referenceReplies.size(), 3u) << reference.output;
  const std::string& think = referenceReplies[1];
  ASSERT_EQ(think.compare(0, HEADER.size(), HEADER), 0) << think;

  const ProgramRun run = runQuorvex("sd 2\n" + GetParam().input + "\ngo\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, banner() + reply("") + GetParam().replies + reply(think) + PROMPT);
}

INSTANTIATE_TEST_SUITE_P(Robustness, ConsoleBadInput, testing::ValuesIn(consoleCases()),
                         [](const testing::TestParamInfo<ConsoleCase>& info) {
                           return std::string(info.param.name);
                         });

// Input that ends where a number or a token was still expected ends the
// program cleanly, after one more prompt.
TEST_F(ConsoleEndOfInput, InTheMiddleOfACommand) {
  const char* inputs[] = {"st", "st ", "st -", "sd +", "st\n\n", "sd\t"};
  for (const char* input : inputs) {
    const ProgramRun run = runQuorvex(input);
    EXPECT_EQ(run.status, 0) << input;
    EXPECT_EQ(run.output, banner() + PROMPT + PROMPT) << input;
  }
}

// A limit too low or too high to hold in 32 bits means what its saturated
// value means: a think cut short at its first clock poll, the same as a limit
// of 0 ("st 0" at the console, "time 0" under xboard).
struct NegativeLimitCase {
  const char* name;
  const char* zero;
  const char* negative;
  const char* moveLine;  // what shows that the engine moved
};

void PrintTo(const NegativeLimitCase& c, std::ostream* os) { *os << c.name; }

class NegativeLimit : public EngineTestWithParam<NegativeLimitCase> {};

TEST_P(NegativeLimit, ThinksLikeNoTime) {
  const ProgramRun zero = runQuorvex(GetParam().zero);
  const ProgramRun negative = runQuorvex(GetParam().negative);
  EXPECT_EQ(zero.status, 0);
  EXPECT_EQ(negative.status, 0);
  EXPECT_NE(zero.output.find(GetParam().moveLine), std::string::npos) << zero.output;
  EXPECT_EQ(negative.output, zero.output);
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, NegativeLimit,
    testing::Values(NegativeLimitCase{"ConsoleTime", "st 0\ngo\n", "st -99999999999\ngo\n",
                                      "Quorvex move: "},
                    NegativeLimitCase{"XboardClock", "xboard\nforce\ntime 0\ngo\n",
                                      "xboard\nforce\ntime -999999999999\ngo\n", "move "}),
    [](const testing::TestParamInfo<NegativeLimitCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Bad input under xboard. The engine plays no side ("force") while the bad
// lines come; then it thinks aloud for each side from the start position at
// depth 2, which shows any trace they left.

const std::string XBOARD_START = "xboard\nforce\nsd 2\n";
const std::string XBOARD_PROBE = "post\ngo\nforce\ngo\n";

// The thinking line's third number is the time taken, the one thing in the
// output that a rerun may change; it is blanked.
std::string withoutThinkingTimes(const std::string& output) {
  std::string result;
  for (const std::string& line : splitLines(output)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(' ', start)) != std::string::npos; start = end + 1)
      fields.push_back(line.substr(start, end - start));
    fields.push_back(line.substr(start));
    const bool thinking = fields.size() >= 4 && !fields[0].empty() &&
                          std::all_of(fields[0].begin(), fields[0].end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
    if (thinking) fields[2] = "T";
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) joined += (i > 0 ? " " : "") + fields[i];
    result += joined + "\n";
  }
  return result;
}

struct XboardCase {
  const char* name;
  std::string input;
  std::string replies;
};

std::vector<XboardCase> xboardCases() {
  const std::string longLine(100000, 'x');
  return {
      {"NulEndsTheLineText", std::string("e2\0e4\n\0e2e4\nforce\0 junk\n", 24), xboardError("e2")},
      {"ControlCharacters", "\x01\x02\n\x7f\x1b[A\n\x08\n",
       xboardError("\x01\x02") + xboardError("\x7f\x1b[A") + xboardError("\x08")},
      {"CarriageReturns", "nopost\r\ne2e5\r\n\r\n", xboardError("e2e5")},
      {"InvalidUtf8", "\xc3\x28 e2e4\n\xff\xfe\n",
       xboardError("\xc3\x28") + xboardError("\xff\xfe")},
      {"HighBytesWhereSquaresBelong", "e2\xe4\xe4\n\x80\x80\x80\x80\n",
       xboardError("e2\xe4\xe4") + xboardError("\x80\x80\x80\x80")},
      // A line longer than 255 characters is one error, with its first
      // word cut to 255, and nothing in it is obeyed: its pieces were once
      // taken as lines of their own, and a move after the first was played.
      {"LineOfAHundredThousandCharacters", longLine + "\n", xboardError(std::string(255, 'x'))},
      {"LongLineOfBlanks", std::string(100000, ' ') + "\n", ""},
      {"CommandAfterTheFirstPiece",
       std::string(255, 'x') + "e2e4\n" + std::string(255, 'y') + "force\n" + "new" +
           std::string(300, ' ') + "go\n",
       xboardError(std::string(255, 'x')) + xboardError(std::string(255, 'y')) +
           xboardError("new")},
      {"WordOnlyAfterTheFirstPiece", std::string(255, ' ') + "e2e4 go\n", xboardError("e2e4")},
      // What fits, or has only blanks beyond the first 255 characters, is
      // obeyed as ever.
      {"LongLinesThatAreWhole",
       "e2e4" + std::string(251, ' ') + "\n" + "go" + std::string(253, '\t') + "\r\n" + "force" +
           std::string(1000, ' ') + "\nnew\nforce\n" + "sd 2" + std::string(1000, ' ') + "\n",
       "move d7d5\n"},
      {"CommandsInTheWrongCase", "NEW\nQuit\nGO\nFORCE\nSd 1\nXboard\n",
       xboardError("NEW") + xboardError("Quit") + xboardError("GO") + xboardError("FORCE") +
           xboardError("Sd") + xboardError("Xboard")},
      {"MoveForTheSideNotToMove", "e7e5\ng8f6\n", xboardError("e7e5") + xboardError("g8f6")},
      // A depth below 1 reads as 1: "go" once gave no move and no error.
      {"DepthBelowOne", "sd 0\ngo\nnew\nforce\nsd -5\ngo\nnew\nforce\nsd 2\n",
       "move d2d4\nmove d2d4\n"},
      {"NumbersBeyond32Bits", "st 99999999999\ntime 999999999999\nsd 99999999999\nsd 2\n", ""},
      // The formats match the word at the very start of the line only.
      {"LimitsThatCannotBeRead", " sd 1\nsd\nsd x\nst\ntime -\n\tsd 1\n", ""},
  };
}

void PrintTo(const XboardCase& c, std::ostream* os) { *os << c.name; }

class XboardBadInput : public EngineTestWithParam<XboardCase> {};

TEST_P(XboardBadInput, GetsItsReplyAndLeavesThePositionIntact) {
  const std::string start = banner() + PROMPT + "\n";
  const ProgramRun reference = runQuorvex(XBOARD_START + XBOARD_PROBE);
  ASSERT_EQ(reference.output.compare(0, start.size(), start), 0) << reference.output;
  const std::string probe = reference.output.substr(start.size());
  ASSERT_EQ(splitLines(probe).size(), 6u) << probe;

  const ProgramRun run = runQuorvex(XBOARD_START + GetParam().input + XBOARD_PROBE);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(withoutThinkingTimes(run.output),
            withoutThinkingTimes(start + GetParam().replies + probe));
}

INSTANTIATE_TEST_SUITE_P(Robustness, XboardBadInput, testing::ValuesIn(xboardCases()),
                         [](const testing::TestParamInfo<XboardCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(XboardEndOfInput, InTheMiddleOfALine) {
  const char* inputs[] = {"st", "st -", "time", "sd 9", "\n  "};
  for (const char* input : inputs) {
    const ProgramRun run = runQuorvex(std::string("xboard\n") + input);
    EXPECT_EQ(run.status, 0) << input;
    EXPECT_EQ(run.output, banner() + PROMPT + "\n") << input;
  }
}

// An interface that has died reads nothing: with SIGPIPE ignored, as some
// launchers leave it, the program's first write fails, and it ends there
// instead of waiting on, or thinking, for no one. Its input stays open.
TEST(DeadInterface, EndsTheProgramAtItsNextWrite) {
  std::signal(SIGPIPE, SIG_IGN);
  int toProgram[2];
  int fromProgram[2];
  ASSERT_EQ(pipe(toProgram), 0);
  ASSERT_EQ(pipe(fromProgram), 0);
  const pid_t pid = startProgram(QUORVEX_BIN, {}, toProgram[0], fromProgram[1],
                                 {toProgram[0], toProgram[1], fromProgram[0], fromProgram[1]});
  ASSERT_GT(pid, 0);
  close(toProgram[0]);
  close(fromProgram[1]);
  close(fromProgram[0]);
  const std::string input = "st 30\ngo\n";
  ASSERT_EQ(write(toProgram[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  int status = -1;
  for (int waited = 0; waited < HANG_BOUND_MS && waitpid(pid, &status, WNOHANG) == 0; waited += 10)
    usleep(10000);
  close(toProgram[1]);
  if (!WIFEXITED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the program went on with nobody reading";
  }
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// ---------------------------------------------------------------------------
// Games longer than the game record. Knights go out and back, which keeps
// every move legal; a move is made only while at least two of the 400 undo
// records are free, so the 399th half-move is the last one.

bool isDrawLine(const std::string& text) {
  return text.empty() || text == "1/2-1/2 {Draw by repetition}\n" ||
         text == "1/2-1/2 {Draw by fifty move rule}\n";
}

TEST_F(GameLength, ConsoleRefusesMovesOnceTheRecordIsFull) {
  const ProgramRun fresh = runQuorvex("sd 2\ngo\n");
  const std::vector<std::string> freshReplies = consoleReplies(fresh.output);
  ASSERT_EQ(freshReplies.size(), 3u);

  // The engine thinks now and then, its move taken back at once; the last
  // two thinks are made with 397 and 398 records in use, where the search
  // itself meets the bound.
  std::vector<std::string> tokens = {"sd 2"};
  std::vector<int> thinkAt;
  for (int n = 1; n <= 399; ++n) {
    const int inUse = n - 1;
    if (inUse % 50 == 0 || inUse >= 397) {
      thinkAt.push_back(static_cast<int>(tokens.size()));
      tokens.push_back("go");
      tokens.push_back("undo");
    }
    tokens.push_back(knightShuffleMove(n));
  }
  const int firstRefusal = static_cast<int>(tokens.size());
  tokens.push_back(knightShuffleMove(400));
  const int noMoveThink = static_cast<int>(tokens.size());
  tokens.push_back("go");
  // With the engine's side to move and no move from it, the engine is idle.
  tokens.push_back("undo");
  const int retried = static_cast<int>(tokens.size());
  tokens.push_back(knightShuffleMove(399));
  tokens.push_back(knightShuffleMove(400));
  tokens.push_back("undo");
  tokens.push_back("undo");
  tokens.push_back("new");
  const int thinkAfterNew = static_cast<int>(tokens.size());
  tokens.push_back("go");

  std::string input;
  for (const std::string& token : tokens) input += token + "\n";
  const ProgramRun run = runQuorvex(input);
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> replies = consoleReplies(run.output);
  ASSERT_EQ(replies.size(), tokens.size() + 1) << run.output.substr(run.output.size() - 2000);

  for (int i = 1; i < firstRefusal; ++i) {
    if (tokens[i] == "go") {
      EXPECT_EQ(replies[i].compare(0, HEADER.size(), HEADER), 0) << i;
      EXPECT_NE(replies[i].find("Quorvex move: "), std::string::npos) << i << replies[i];
    } else {
      EXPECT_TRUE(isDrawLine(replies[i]))
          << "token " << i << " " << tokens[i] << ": " << replies[i];
    }
  }
  EXPECT_EQ(thinkAt.size(), 10u);
  EXPECT_EQ(replies[firstRefusal], REFUSED);
  // The think still runs its iterations, but the root makes no move.
  const std::string& noMove = replies[noMoveThink];
  EXPECT_EQ(noMove.compare(0, HEADER.size(), HEADER), 0) << noMove;
  EXPECT_GE(noMove.size(), NO_MOVE.size());
  EXPECT_EQ(noMove.compare(noMove.size() - std::min(noMove.size(), NO_MOVE.size()),
                           std::string::npos, NO_MOVE),
            0)
      << noMove;
  EXPECT_TRUE(isDrawLine(replies[retried])) << replies[retried];
  EXPECT_EQ(replies[retried + 1], REFUSED);
  EXPECT_EQ(replies[thinkAfterNew], freshReplies[1]);
}

TEST_F(GameLength, XboardRefusesMovesOnceTheRecordIsFull) {
  const std::string start = banner() + PROMPT + "\n";
  const ProgramRun fresh = runQuorvex("xboard\nsd 2\nnew\ngo\n");
  ASSERT_EQ(fresh.output.compare(0, start.size(), start), 0);
  const std::vector<std::string> freshLines = splitLines(fresh.output.substr(start.size()));
  ASSERT_EQ(freshLines.size(), 1u) << fresh.output;

  // With 398 records in use the engine takes White and makes the 399th
  // half-move; Black's knight may then not go home, though it legally could.
  std::string input = "xboard\nsd 2\nforce\n";
  for (int n = 1; n <= 398; ++n) input += std::string(knightShuffleMove(n)) + "\n";
  input += "go\nf6g8\ngo\nf6g8\nnew\ngo\n";
  const ProgramRun run = runQuorvex(input);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.output.compare(0, start.size(), start), 0);

  std::vector<std::string> lines;
  for (const std::string& line : splitLines(run.output.substr(start.size())))
    if (!isDrawLine(line + "\n")) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u) << run.output.substr(start.size());
  EXPECT_EQ(lines[0].compare(0, 5, "move "), 0) << lines[0];
  EXPECT_EQ(lines[1] + "\n", xboardError("f6g8"));
  EXPECT_EQ(lines[2] + "\n", xboardError("f6g8"));
  EXPECT_EQ(lines[3], freshLines[0]);
}

// ---------------------------------------------------------------------------
// The move stack. A board packed with queens in blocks of two gives lists of
// about 90 moves and captures for many plies. The stack holds the longest
// list of every ply, so no search fills it from the bottom; begun this close
// to its end, a deep line needs more room than is left.
constexpr int ROOM_LEFT = 1120;
constexpr int FIRST_ENTRY = MOVE_STACK_SIZE - ROOM_LEFT;

// Far more queens than any game has, so that a few plies of lists fill the
// stack. The FEN reader refuses such material, so the board is written
// directly: the guard must hold for whatever board the engine is given.
void loadQueensBoard() {
  loadPosition("k7/8/8/8/8/8/8/7K w - - 0 1");
  constexpr const char* board =
      "kq......"
      "qqQQqqQQ"
      "qqQQqqQQ"
      "QQqqQQqq"
      "QQqqQQqq"
      "qqQQqqQQ"
      "qqQQqqQQ"
      "QQQQQQQK";
  for (int square = 0; square < 64; ++square) {
    const char letter = board[square];
    squareColor[square] = letter == '.' ? EMPTY : letter == 'Q' || letter == 'K' ? WHITE : BLACK;
    squarePiece[square] = letter == '.' ? EMPTY : letter == 'k' || letter == 'K' ? KING : QUEEN;
  }
  generateMoves();
}

TEST_F(MoveStackCapacity, StackedListsStopAtTheLastEntry) {
  loadQueensBoard();
  const PositionSnapshot before = takeSnapshot();
  plyMoveStart[0] = FIRST_ENTRY;
  for (int ply = 0; ply < MAX_PLY - 1; ++ply) {
    searchPly = ply;
    if (ply % 2 == 0) {
      generateMoves();
    } else {
      generateCaptures();
    }
    ASSERT_GE(plyMoveStart[ply + 1], plyMoveStart[ply]) << ply;
    ASSERT_LE(plyMoveStart[ply + 1], MOVE_STACK_SIZE) << ply;
  }
  EXPECT_EQ(plyMoveStart[MAX_PLY - 1], MOVE_STACK_SIZE) << "the lists never filled the stack";
  // The entries kept are whole moves of the side to move.
  for (int i = FIRST_ENTRY; i < plyMoveStart[MAX_PLY - 1]; ++i)
    ASSERT_EQ(squareColor[moveFrom(moveStack[i].move)], WHITE) << i;
  searchPly = 0;
  plyMoveStart[0] = 0;
  generateMoves();
  EXPECT_TRUE(takeSnapshot() == before);
}

TEST_F(MoveStackCapacity, SearchThatOverflowsLeavesThePositionIntact) {
  loadQueensBoard();
  const PositionSnapshot before = takeSnapshot();
  // Cleared, so that a move left in the last entry shows that a list reached it.
  std::fill(moveStack, moveStack + MOVE_STACK_SIZE, MoveEntry{0, 0});
  searchPly = 0;
  generateMoves();
  // The search's lists begin near the end; the root list stays at the bottom
  // as well, where the loops' first-legal-move fallback reads it.
  plyMoveStart[0] = FIRST_ENTRY;
  testLimits = depthLimits(FULL_DEPTH);
  testLimits.nodes = 60000;
  // The loops' own way to think: a think cut short still yields a move.
  const Move chosen = thinkOfMove(testLimits, nullptr);

  EXPECT_EQ(searchAborted, 1);
  EXPECT_NE(moveStack[MOVE_STACK_SIZE - 1].move, 0u) << "the search never filled the stack";
  plyMoveStart[0] = 0;
  EXPECT_TRUE(takeSnapshot() == before);
  searchPly = 0;
  generateMoves();
  bool listed = false;
  for (int i = 0; i < plyMoveStart[1]; ++i) listed = listed || moveStack[i].move == chosen;
  EXPECT_TRUE(listed) << "the search chose a move that is not in the root list";
  ASSERT_EQ(playMove(chosen), 1);
  undoMove();
  searchPly = 0;
}

// ---------------------------------------------------------------------------
// The whole program in this process, as the fuzz targets run it, with its
// output sent nowhere.
int runInProcess(const char* prefix, const std::string& bytes) {
  std::fflush(stdout);
  const int savedStdout = dup(fileno(stdout));
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, fileno(stdout));
  close(devNull);
  const int status =
      runProgramOnBytes(prefix, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::fflush(stdout);
  dup2(savedStdout, fileno(stdout));
  close(savedStdout);
  return status;
}

// The engine playing both sides, one "go" per move, until the record is full:
// every move it chose must replay as a legal move from the start position.
// That the game lasts so long is a property of the search's own moves: a
// change of the evaluation can end it in a draw first.
// label: exact
TEST_F(SelfPlay, EngineMovesStayLegalUpToTheFullRecord) {
  EXPECT_EQ(runInProcess("", "sd 1\n" + repeated("go\n", 420)), 0);
  EXPECT_EQ(undoCount, UNDO_STACK_SIZE - 1) << "the game ended before the record was full";
  const char* broken = findBrokenInvariant(1);
  EXPECT_EQ(broken, nullptr) << broken;
}

// The fuzz corpora as regression tests. Each file is replayed in this process
// exactly as the fuzz target runs it (every think held to the node budget,
// the state's invariants checked afterwards), and through the quorvex
// program itself when its thinks are short without a node budget. The seeds
// are the committed ones and, as tools/fuzz.sh hands them to the fuzzer, the
// inputs of the end-to-end transcripts: tests/e2e/console_NAME.in for the
// console target and xboard_NAME.in for the xboard one, named e2e-NAME.

const std::filesystem::path corpusRoot =
    std::filesystem::path(QUORVEX_TEST_DATA) / ".." / "fuzz" / "corpus";
const std::filesystem::path transcriptRoot =
    std::filesystem::path(QUORVEX_TEST_DATA) / ".." / "e2e";

struct CorpusFile {
  std::string target;  // "console" or "xboard"
  std::string name;
  std::filesystem::path path;
};

std::vector<CorpusFile> corpusFiles() {
  std::vector<CorpusFile> files;
  for (const char* target : {"console", "xboard"}) {
    const std::filesystem::path folder = corpusRoot / target;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file())
        files.push_back({target, entry.path().filename().string(), entry.path()});
  }
  for (const auto& entry : std::filesystem::directory_iterator(transcriptRoot)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".in") continue;
    for (const std::string target : {"console", "xboard"})
      if (stem.rfind(target + "_", 0) == 0)
        files.push_back({target, "e2e-" + stem.substr(target.size() + 1), entry.path()});
  }
  std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) {
    return a.target != b.target ? a.target < b.target : a.name < b.name;
  });
  return files;
}

void PrintTo(const CorpusFile& file, std::ostream* os) { *os << file.target << "/" << file.name; }

// gtest names may hold letters, digits and underscores only.
std::string testName(const CorpusFile& file) {
  std::string name = file.target + "_" + file.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

TEST(FuzzCorpus, HoldsSeedsForBothTargets) {
  int console = 0;
  int xboard = 0;
  for (const CorpusFile& file : corpusFiles()) (file.target == "console" ? console : xboard)++;
  EXPECT_GT(console, 0) << corpusRoot;
  EXPECT_GT(xboard, 0) << corpusRoot;
}

class CorpusReplay : public EngineTestWithParam<CorpusFile> {};

TEST_P(CorpusReplay, InProcessKeepsEveryInvariant) {
  const std::string bytes = readFile(GetParam().path);
  const char* prefix = GetParam().target == "xboard" ? XBOARD_PREFIX : "";
  EXPECT_EQ(runInProcess(prefix, bytes), 0);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const char* broken = findBrokenInvariant(!mayHaveUsedColourCommands(data, bytes.size()));
  EXPECT_EQ(broken, nullptr) << broken;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, testing::ValuesIn(corpusFiles()),
                         [](const testing::TestParamInfo<CorpusFile>& info) {
                           return testName(info.param);
                         });

// Whether the bytes may set a limit: any "st", "sd" or "time" in them counts.
// The "st" of "post" and "nopost" is no command, as long as no line is long
// enough to be cut into pieces, where a piece could begin with it.
bool mayChangeALimit(std::string bytes) {
  bool shortLines = true;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\n') continue;
    shortLines = shortLines && i - lineStart < 255;
    lineStart = i + 1;
  }
  if (shortLines)
    for (std::size_t at; (at = bytes.find("post")) != std::string::npos;) bytes.erase(at, 4);
  for (const char* limit : {"st", "sd", "time"})
    if (bytes.find(limit) != std::string::npos) return true;
  return false;
}

// Without a node budget only a depth limit keeps the thinks short, so the
// program replays, after "sd 2", only the files that cannot change a limit.
std::vector<CorpusFile> corpusFilesKeepingTheLimits() {
  std::vector<CorpusFile> files;
  for (const CorpusFile& file : corpusFiles())
    if (!mayChangeALimit(readFile(file.path))) files.push_back(file);
  return files;
}

TEST(FuzzCorpus, SomeFilesReplayThroughTheProgram) {
  EXPECT_FALSE(corpusFilesKeepingTheLimits().empty());
}

class CorpusProgramReplay : public testing::TestWithParam<CorpusFile> {};

TEST_P(CorpusProgramReplay, ExitsCleanlyAtDepthTwo) {
  const std::string bytes = readFile(GetParam().path);
  const std::string prefix = GetParam().target == "xboard" ? "sd 2\nxboard\n" : "sd 2\n";
  const ProgramRun run = runQuorvex(prefix + bytes);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.compare(0, banner().size(), banner()), 0);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusProgramReplay,
                         testing::ValuesIn(corpusFilesKeepingTheLimits()),
                         [](const testing::TestParamInfo<CorpusFile>& info) {
                           return testName(info.param);
                         });

}  // namespace
