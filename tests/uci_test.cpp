// The quorvex-uci program driven through pipes as an interface drives it:
// commands are written one exchange at a time and the replies read back line
// by line. Time enters only as generous bounds that a correct program never
// comes near; a program that hangs fails the case instead of the suite.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "frontend/command_line.h"
#include "frontend/notation.h"
#include "search/level.h"
#include "tests/engine_fixture.h"
#include "tests/test_helpers.h"
#include "tests/uci_program.h"

namespace {

// How soon "stop" or "quit" must be obeyed; a think left running would take
// hours, so the bound is loose and still tells the two apart.
constexpr int STOP_BOUND_MS = 10000;

// The first move of the last thinking line's pv, empty when there is none.
std::string firstPvMove(const std::vector<std::string>& lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const std::size_t pv = line->find(" pv ");
    if (line->rfind("info depth", 0) == 0 && pv != std::string::npos) {
      std::istringstream words(line->substr(pv + 4));
      std::string move;
      words >> move;
      return move;
    }
  }
  return "";
}

std::string movesText(const std::vector<std::string>& moves) {
  std::string text;
  for (const std::string& move : moves) text += " " + move;
  return text;
}

class Uci : public UciProgramTest {};

TEST_F(Uci, HandshakeAndReadiness) {
  program.send("uci\n");
  EXPECT_EQ(joined(program.linesThrough("uciok")),
            std::string("id name Quorvex ") + programVersion() +
                "\nid author the Quorvex developers\n"
                "option name UCI_LimitStrength type check default false\n"
                "option name UCI_Elo type spin default " +
                std::to_string(playingLevels[LEVEL_COUNT / 2].elo) + " min " +
                std::to_string(lowestLevelElo()) + " max " + std::to_string(highestLevelElo()) +
                "\n"
                "option name Seed type spin default 0 min 0 max 2147483647\n"
                "option name MultiPV type spin default 1 min 1 max 256\n"
                "option name Ponder type check default false\n"
                "option name Threads type spin default 1 min 1 max 1024\n"
                "option name Hash type spin default 1 min 1 max 33554432\n"
                "option name Clear Hash type button\n"
                "option name Move Overhead type spin default 50 min 0 max 5000\n"
                "option name UCI_AnalyseMode type check default false\n"
                "option name UCI_Chess960 type check default false\n"
                "option name UCI_Opponent type string default <empty>\n"
                "option name UCI_EngineAbout type string default Quorvex " +
                programVersion() +
                ", a small chess engine by the Quorvex developers\n"
                "uciok\n");
  program.send("isready\n");
  EXPECT_EQ(joined(program.linesThrough("readyok")), "readyok\n");
  program.send("ucinewgame\nisready\n");
  EXPECT_EQ(joined(program.linesThrough("readyok")), "readyok\n");
}

// One line per completed iteration, in order and in the UCI format, then the
// move of the last line's pv, legal in the position given.
TEST_F(Uci, GoDepthPrintsEachIterationThenItsMove) {
  const std::vector<std::string> lines = think("position startpos moves e2e4", "go depth 3");
  ASSERT_EQ(lines.size(), 4u) << joined(lines);
  for (int depth = 1; depth <= 3; ++depth) {
    const std::string& line = lines[static_cast<std::size_t>(depth - 1)];
    EXPECT_TRUE(std::regex_match(line, uciInfoLine)) << line;
    EXPECT_EQ(line.rfind("info depth " + std::to_string(depth) + " seldepth ", 0), 0u) << line;
    EXPECT_NE(line.find(" score cp "), std::string::npos) << line;
  }
  const std::string best = bestMoveOf(lines.back());
  EXPECT_EQ(best, firstPvMove(lines));
  EXPECT_TRUE(isLegalAfter({"e2e4"}, best)) << best;
}

struct Ending {
  const char* name;
  const char* fen;
  const char* score;  // as it appears in the last thinking line
  const char* best;
};

// Test names carry the case; the bytes of the case would say nothing.
void PrintTo(const Ending& c, std::ostream* out) { *out << c.name; }

class UciEnding : public Uci, public testing::WithParamInterface<Ending> {};

TEST_P(UciEnding, ScoreAndBestMove) {
  const std::vector<std::string> lines =
      think(std::string("position fen ") + GetParam().fen, "go depth 4");
  ASSERT_GE(lines.size(), 2u);
  const std::string& last = lines[lines.size() - 2];
  EXPECT_TRUE(std::regex_match(last, uciInfoLine)) << last;
  EXPECT_NE((last + " ").find(std::string(" score ") + GetParam().score + " "), std::string::npos)
      << last;
  EXPECT_EQ(bestMoveOf(lines.back()), GetParam().best);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, UciEnding,
    testing::Values(Ending{"MateInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "mate 1", "a1a8"},
                    Ending{"MateInTwo", "7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", "mate 2", "a2a7"},
                    Ending{"MatedInOne", "k7/8/1K6/8/8/8/8/7R b - - 0 1", "mate -1", "a8b8"},
                    Ending{"Checkmated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "mate 0", "0000"},
                    Ending{"Stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "cp 0", "0000"},
                    Ending{"PromotionLetter", "r6k/1P4pp/8/8/8/8/8/K7 w - - 0 1", "mate 1",
                           "b7a8q"}),
    [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

struct Refusal {
  std::string name;
  std::string command;
};

void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

class UciRefusal : public Uci, public testing::WithParamInterface<Refusal> {};

// A refused "position" says why, and until a good one comes there is no
// position: a think on the previous one would answer for a game the interface
// does not have (a Black move where it has White to move).
TEST_P(UciRefusal, LeavesNoPositionUntilAGoodOne) {
  program.send("position startpos moves e2e4\n" + GetParam().command + "\nisready\n");
  const std::vector<std::string> said = program.linesThrough("readyok");
  ASSERT_EQ(said.size(), 2u) << joined(said);
  EXPECT_EQ(said[0].rfind("info string ", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("; there is no position until a good one is given"), std::string::npos)
      << said[0];
  EXPECT_EQ(said[1], "readyok");

  const std::vector<std::string> answer = think("", "go depth 2");
  ASSERT_EQ(answer.size(), 2u) << joined(answer);
  EXPECT_EQ(answer[0].rfind("info string no position to think on: ", 0), 0u) << answer[0];
  EXPECT_EQ(answer[1], "bestmove 0000");

  const std::vector<std::string> again = think("position startpos moves e2e4", "go depth 1");
  EXPECT_TRUE(isLegalAfter({"e2e4"}, bestMoveOf(again.back()))) << joined(again);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UciRefusal,
    testing::Values(
        Refusal{"BadFen", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1"},
        Refusal{"FenWithoutKing", "position fen 8/8/8/8/8/8/8/K7 w - - 0 1"},
        Refusal{"ImpossibleMaterial", "position fen 4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1"},
        Refusal{"ShredderCastlingLetters", "position fen r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1"},
        Refusal{"IllegalMoveInTheList", "position startpos moves d2d4 d7d5 e1e3 g8f6"},
        Refusal{"MoveOfTheWrongSide", "position startpos moves e7e5"},
        Refusal{"NotAMove", "position startpos moves e2e4x"},
        Refusal{"UppercaseMove", "position startpos moves E2E4"},
        Refusal{"NullMove", "position startpos moves 0000"},
        Refusal{"PromotionWithoutPiece", "position fen 8/P7/8/8/8/8/8/k6K w - - 0 1 moves a7a8"},
        Refusal{"UppercasePromotion", "position fen 8/P7/8/8/8/8/8/k6K w - - 0 1 moves a7a8Q"},
        Refusal{"PromotionToAKing", "position fen 8/P7/8/8/8/8/8/k6K w - - 0 1 moves a7a8k"},
        Refusal{"PromotionToAPawn", "position fen 8/P7/8/8/8/8/8/k6K w - - 0 1 moves a7a8p"},
        Refusal{"PieceWithoutPromotion", "position startpos moves e2e4q"},
        Refusal{"NoMovesWord", "position startpos e2e4"}, Refusal{"NoPositionKind", "position"},
        Refusal{"HalfmoveCounterWithJunkPastItsHundredthCharacter",
                "position fen 4k3/8/8/8/8/8/8/4K3 w - - " + std::string(120, '0') + "junk 1"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// "go infinite" without a position still answers only after "stop"; so does
// ucinewgame give a position again.
TEST_F(Uci, NoPositionAnswersInfiniteAtStopAndNewGameMendsIt) {
  program.send("position fen x\ngo infinite\nisready\n");
  const std::vector<std::string> said = program.linesThrough("readyok");
  EXPECT_EQ(said.back(), "readyok") << joined(said);
  program.send("stop\n");
  EXPECT_EQ(program.linesThrough("bestmove").back(), "bestmove 0000");
  const std::vector<std::string> lines = think("ucinewgame", "go depth 1");
  EXPECT_TRUE(isLegalAfter({}, bestMoveOf(lines.back()))) << joined(lines);
}

// A fullmove number of 0, which common tools write, is read as 1.
TEST_F(Uci, TakesAFullmoveNumberOfZero) {
  const std::vector<std::string> lines = think(
      "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 0", "go depth 1");
  EXPECT_TRUE(isLegalAfter({"e2e4"}, bestMoveOf(lines.back()))) << joined(lines);
}

// The thinking lines without their time and speed, which vary from run to run.
std::vector<std::string> withoutTimes(std::vector<std::string> lines) {
  static const std::regex times(" time [0-9]+| nps [0-9]+");
  for (std::string& line : lines) line = std::regex_replace(line, times, "");
  return lines;
}

// A FEN without its counters, or without the fullmove number, reads as if
// they were 0 and 1. The halfmove clock shows in the search: 97 plies of the
// knight shuffle bring the fifty-move rule inside a depth-5 think, and a
// clock of 1 instead of 0 changes its node counts (the last case proves the
// think tells them apart).
TEST_F(Uci, FenWithoutItsCountersReadsThemAsZeroAndOne) {
  const std::string placement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  std::string moves = " moves";
  for (const std::string& move : knightShuffle(97)) moves += " " + move;
  const auto thinkOn = [&](const std::string& fields) {
    return withoutTimes(think("position fen " + placement + fields + moves, "go depth 5"));
  };
  struct Case {
    const char* given;
    const char* meant;
    bool same;
  };
  const Case cases[] = {
      {"", " 0 1", true},
      {" 0", " 0 1", true},
      {" 1", " 1 1", true},
      {"", " 1 1", false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> given = thinkOn(c.given);
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(given.back().rfind("bestmove ", 0), 0u) << joined(given);
    EXPECT_EQ(given == thinkOn(c.meant), c.same)
        << "'" << c.given << "' against '" << c.meant << "':\n"
        << joined(given);
  }
}

struct LongGame {
  const char* name;
  std::vector<std::string> moves;
  std::vector<std::string> same;  // a short game that reaches the same position
  bool repetitionsLost;           // said in an info string before the think
};

void PrintTo(const LongGame& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> concatenated(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> moves;
  for (const std::vector<std::string>& part : parts)
    moves.insert(moves.end(), part.begin(), part.end());
  return moves;
}

class UciLongGame : public Uci, public testing::WithParamInterface<LongGame> {};

// An interface sends the whole game before every move, however long it has
// grown: the move must be legal in the position the game reaches. A black
// move is set up first, so that a line refused or cut short shows as a move
// of the wrong side.
TEST_P(UciLongGame, AnswersFromThePositionReached) {
  ASSERT_EQ(think("position startpos moves e2e4", "go depth 1").back().rfind("bestmove ", 0), 0u);
  const std::vector<std::string> lines =
      think("position startpos moves" + movesText(GetParam().moves), "go depth 3");
  ASSERT_GE(lines.size(), 2u);
  const bool said = lines[0].rfind("info string ", 0) == 0 &&
                    lines[0].find("repetitions further back are not seen") != std::string::npos;
  EXPECT_EQ(said, GetParam().repetitionsLost) << joined(lines);
  EXPECT_TRUE(isLegalAfter(GetParam().same, bestMoveOf(lines.back()))) << joined(lines);
}

// The knights' four-ply round trip leaves the position as it was.
INSTANTIATE_TEST_SUITE_P(
    Games, UciLongGame,
    testing::Values(
        LongGame{"ThreeHundredPlies", knightShuffle(300), {}, false},
        LongGame{"SevenHundredPliesWithAPawnMoveInTheMiddle",
                 concatenated({knightShuffle(340), {"e2e3", "e7e6"}, knightShuffle(358)}),
                 {"e2e3", "e7e6", "g1f3", "g8f6"},
                 false},
        LongGame{"FiveHundredPliesSinceTheLastPawnMove", knightShuffle(501), {"g1f3"}, true},
        LongGame{"PawnMoveFourHundredAndTenPliesBack",
                 concatenated({{"d2d4", "d7d5"}, knightShuffle(410)}),
                 {"d2d4", "d7d5", "g1f3", "g8f6"},
                 true}),
    [](const testing::TestParamInfo<LongGame>& info) { return info.param.name; });

struct Unknown {
  const char* name;
  const char* command;
  const char* named;  // a word the reply must name
};

void PrintTo(const Unknown& c, std::ostream* out) { *out << c.name; }

class UciUnknown : public Uci, public testing::WithParamInterface<Unknown> {};

// Never a line beginning "Illegal", which some interfaces punish.
TEST_P(UciUnknown, AnsweredByOneInfoString) {
  program.send(std::string(GetParam().command) + "\nisready\n");
  const std::vector<std::string> said = program.linesThrough("readyok");
  ASSERT_EQ(said.size(), 2u) << joined(said);
  EXPECT_EQ(said[0].rfind("info string ", 0), 0u) << said[0];
  EXPECT_NE(said[0].find(GetParam().named), std::string::npos) << said[0];
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UciUnknown,
    testing::Values(Unknown{"Word", "fly me to the moon", "fly"},
                    Unknown{"WrongCase", "ISREADY", "ISREADY"},
                    Unknown{"Option", "setoption name Contempt value 16", "setoption"}),
    [](const testing::TestParamInfo<Unknown>& info) { return info.param.name; });

struct CutShort {
  const char* name;
  const char* position;
  const char* go;
  bool extraLine;  // the iteration cut short found another move, shown as a lower bound
};

void PrintTo(const CutShort& c, std::ostream* out) { *out << c.name; }

class UciCutShort : public Uci, public testing::WithParamInterface<CutShort> {};

// The last thinking line shows the move played, also when the think ends in
// the middle of an iteration that has found a better one. A node budget ends
// the think at the same node on every run.
// label: exact
TEST_P(UciCutShort, LastThinkingLineShowsTheMovePlayed) {
  const std::vector<std::string> lines = think(GetParam().position, GetParam().go);
  ASSERT_GE(lines.size(), 2u);
  const std::string& last = lines[lines.size() - 2];
  EXPECT_TRUE(std::regex_match(last, uciInfoLine)) << last;
  EXPECT_EQ(bestMoveOf(lines.back()), firstPvMove(lines)) << joined(lines);
  EXPECT_EQ(joined(lines).find(" lowerbound ") != std::string::npos, GetParam().extraLine)
      << joined(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Thinks, UciCutShort,
    testing::Values(
        CutShort{"NewMoveInTheLastIteration", "position startpos moves e2e4", "go nodes 5000",
                 true},
        CutShort{"SameMoveInTheLastIteration", "position startpos", "go nodes 2000", false},
        CutShort{"EveryIterationComplete", "position startpos moves e2e4", "go depth 3", false}),
    [](const testing::TestParamInfo<CutShort>& info) { return info.param.name; });

// An argument that is not understood is said, and the think runs on the rest.
TEST_F(Uci, GoArgumentsNotUnderstoodStillThink) {
  const std::vector<std::string> lines =
      think("position startpos", "go depth x searchmoves e2e4 d2d4 movetime");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "info string go: depth needs a number, not x; ignored");
  EXPECT_EQ(lines[1], "info string go: movetime needs a number; ignored");
  const std::string best = bestMoveOf(lines.back());
  EXPECT_TRUE(best == "e2e4" || best == "d2d4") << joined(lines);
}

// The ways to bound a think all end in a legal move.
TEST_F(Uci, ClockMoveTimeAndNodeLimitsEndInAMove) {
  for (const char* go : {"go wtime 3000 btime 3000 winc 100 binc 100", "go wtime 2000 movestogo 5",
                         "go btime 10 wtime 10", "go btime -20 wtime 5000", "go movetime 200",
                         "go movetime 0", "go nodes 5000"}) {
    const std::vector<std::string> lines = think("position startpos moves d2d4", go);
    EXPECT_TRUE(isLegalAfter({"d2d4"}, bestMoveOf(lines.back()))) << go << "\n" << joined(lines);
  }
}

// The node budget ends the think at the first clock poll past it, and neither
// it nor a "stop" heard while idle may cut short the next think.
TEST_F(Uci, LimitsOfOneThinkDoNotLeakIntoTheNext) {
  const std::vector<std::string> budgeted = think("position startpos", "go nodes 3000");
  for (const std::string& line : budgeted) {
    if (line.rfind("info depth", 0) != 0) continue;
    const std::size_t at = line.find(" nodes ") + 7;
    EXPECT_LE(std::stoll(line.substr(at)), 3072) << line;
  }
  program.send("stop\n");
  const std::vector<std::string> lines = think("position startpos", "go depth 5");
  ASSERT_EQ(lines.size(), 6u) << joined(lines);
  EXPECT_EQ(lines[4].rfind("info depth 5 ", 0), 0u) << lines[4];
}

TEST_F(Uci, StopEndsAnInfiniteThinkAndIsReadyIsAnsweredMeanwhile) {
  program.send("position startpos\ngo infinite\n");
  ASSERT_EQ(program.linesThrough("info depth 5").back().rfind("info depth 5", 0), 0u);
  program.send("isready\n");
  std::vector<std::string> lines = program.linesThrough("readyok");
  for (const std::string& line : lines) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
  ASSERT_EQ(lines.back(), "readyok");

  program.send("stop\n");
  lines = program.linesThrough("bestmove", STOP_BOUND_MS);
  ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u) << joined(lines);
  EXPECT_TRUE(isLegalAfter({}, bestMoveOf(lines.back()))) << lines.back();
}

// A mate ends the iterations early, but under "go infinite" the move still
// waits for "stop".
TEST_F(Uci, InfiniteThinkThatEndsByItselfWaitsForStop) {
  program.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo infinite\n");
  ASSERT_NE(program.linesThrough("info depth 2").back().find("score mate 1"), std::string::npos);
  program.send("isready\n");
  EXPECT_EQ(joined(program.linesThrough("readyok")), "readyok\n");
  program.send("stop\n");
  EXPECT_EQ(program.linesThrough("bestmove", STOP_BOUND_MS).back(), "bestmove a1a8");
}

struct Interruption {
  const char* name;
  const char* input;     // written at once, before the think can begin
  bool closesInput;      // the end of input follows
  const char* expected;  // a line that must come before bestmove
  bool exits;
};

void PrintTo(const Interruption& c, std::ostream* out) { *out << c.name; }

class UciInterruption : public Uci, public testing::WithParamInterface<Interruption> {};

// "stop", "quit" and the end of input are obeyed at once even when they were
// read before the think began; the end of input lets a bounded think finish.
TEST_P(UciInterruption, ObeyedPromptly) {
  program.send(GetParam().input);
  if (GetParam().closesInput) program.closeInput();
  const std::vector<std::string> lines = program.linesThrough("bestmove", STOP_BOUND_MS);
  EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << joined(lines);
  EXPECT_NE(joined(lines).find(GetParam().expected), std::string::npos) << joined(lines);
  if (GetParam().exits) {
    EXPECT_EQ(program.exitStatus(STOP_BOUND_MS), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UciInterruption,
    testing::Values(Interruption{"StopQueuedBehindGo", "go infinite\nstop\n", false, "", false},
                    Interruption{"IsReadyQueuedBehindGo", "go infinite\nisready\nstop\n", false,
                                 "readyok\n", false},
                    Interruption{"EndOfInputDuringInfinite", "go infinite\n", true, "", true},
                    Interruption{"EndOfInputLetsDepthFinish", "go depth 4\n", true, "info depth 4 ",
                                 true}),
    [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// Every line until the end of the output; false when it did not end within
// the bound.
bool readToEnd(UciProgram& program, std::vector<std::string>& lines) {
  std::string line;
  while (program.readLine(line)) lines.push_back(line);
  return program.exitStatus() == 0;
}

int countStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  int count = 0;
  for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0;
  return count;
}

// "quit" ends the program at once: a think under way stops, and the lines
// read before it are not carried out, however many there are. The reader
// takes in the whole backlog long before the engine could answer it all.
TEST_F(Uci, QuitDropsWhatIsQueuedBeforeIt) {
  constexpr int BACKLOG = 5000;
  program.send("position startpos\ngo infinite\n" + repeated("go nodes 0\n", BACKLOG) + "quit\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(readToEnd(program, lines));
  EXPECT_LT(countStarting(lines, "bestmove"), BACKLOG / 2);
}

// What is answered at once is still answered when "quit" follows straight
// away: an interface that probes an engine by writing "uci", "isready" and
// "quit" in one go reads every reply before the engine ends.
TEST_F(Uci, QuitAnswersTheLinesBeforeIt) {
  program.send("uci\nisready\nposition startpos moves e2e4 e7e5\nisready\nquit\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(readToEnd(program, lines));
  EXPECT_EQ(countStarting(lines, "uciok"), 1) << joined(lines);
  EXPECT_EQ(countStarting(lines, "readyok"), 2) << joined(lines);
}

// An interface on Windows ends its lines in CR LF: every command reads as with
// a plain LF, down to a FEN's last field and a move list's last move.
TEST_F(Uci, LinesEndingInCrLfReadLikePlainOnes) {
  program.send("uci\nisready\n");
  const std::string handshake = joined(program.linesThrough("readyok"));
  ASSERT_EQ(handshake.rfind(std::string("id name Quorvex ") + programVersion() + "\n", 0), 0u)
      << handshake;
  program.send("uci\r\nisready\r\n");
  EXPECT_EQ(joined(program.linesThrough("readyok")), handshake);
  program.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\r\ngo depth 2\r\n");
  EXPECT_EQ(program.linesThrough("bestmove").back(), "bestmove a1a8");
  const std::string plain = think("position startpos moves e2e4 e7e5", "go depth 3").back();
  program.send("position startpos moves e2e4 e7e5\r\ngo depth 3\r\n");
  const std::vector<std::string> lines = program.linesThrough("bestmove");
  for (const std::string& line : lines)
    EXPECT_EQ(line.rfind("info string", 0), std::string::npos) << line;
  EXPECT_EQ(lines.back(), plain);
}

// An isready read while no think runs is queued and answered in turn; one
// queued behind a go is answered as the think begins. Either way once.
TEST_F(Uci, EachIsReadyIsAnsweredOnce) {
  program.send(repeated("go depth 2\nisready\n", 3));
  program.closeInput();
  std::vector<std::string> lines;
  ASSERT_TRUE(readToEnd(program, lines));
  EXPECT_EQ(countStarting(lines, "readyok"), 3) << joined(lines);
  EXPECT_EQ(countStarting(lines, "bestmove"), 3) << joined(lines);
}

struct Hostile {
  const char* name;
  std::string input;     // followed by "isready"
  std::string expected;  // every line through readyok
};

void PrintTo(const Hostile& c, std::ostream* out) { *out << c.name; }

class UciHostile : public Uci, public testing::WithParamInterface<Hostile> {};

// Input no interface sends, answered by whole lines of printable text: a
// reply an interface cannot split, glue to the next or run as a terminal
// escape, and of a bounded length.
TEST_P(UciHostile, AnsweredByWholePrintableLines) {
  program.send(GetParam().input + "\nisready\n");
  EXPECT_EQ(joined(program.linesThrough("readyok")), GetParam().expected);
}

const std::string refusedLine = "info string a line of more than 1048576 bytes is refused whole";
const std::string noPosition = "; there is no position until a good one is given\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, UciHostile,
    testing::Values(
        Hostile{"NulInAWord", std::string("foo\0", 4),
                "info string unknown command: foo\\x00\nreadyok\n"},
        Hostile{"ControlBytes", "a\rb\x0b\x0c\x1b[2J\x7f\x01\x9b",
                "info string unknown command: a\\x0db\\x0b\\x0c\\x1b[2J\\x7f\\x01\\x9b\nreadyok\n"},
        Hostile{"ControlBytesInAMove", "position startpos moves e2e4\x1b[0m",
                "info string not a move: e2e4\\x1b[0m" + noPosition + "readyok\n"},
        Hostile{"LongWord", std::string(100000, 'w'),
                "info string unknown command: " + std::string(64, 'w') + "...\nreadyok\n"},
        // A line past the bound is not obeyed, whatever its first word; one
        // that was to set the position leaves none.
        Hostile{"LinePastTheBound", "isready " + std::string(1 << 20, 'x'),
                refusedLine + "\nreadyok\n"},
        Hostile{"PositionPastTheBound",
                "position startpos moves e2e4" + repeated(" g8f6 g1f3 f6g8 f3g1", 60000),
                refusedLine + noPosition + "readyok\n"}),
    [](const testing::TestParamInfo<Hostile>& info) { return info.param.name; });

// A lead of nine queens once read as a mate: "score mate 0" and "bestmove
// 0000" with 54 legal moves. Black, far behind, must find a move too. (The
// first iteration sees no real mate; deeper ones may.)
TEST_F(Uci, HugeMaterialLeadGetsAMoveAndNoMateScore) {
  for (const char* side : {"w", "b"}) {
    const std::vector<std::string> lines =
        think(std::string("position fen kb6/pp6/8/8/8/8/QQRRBBNN/QQQQQQQK ") + side + " - - 0 1",
              "go depth 1");
    ASSERT_EQ(lines.size(), 2u) << joined(lines);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_EQ(lines[i].find(" mate "), std::string::npos) << lines[i];
    EXPECT_NE(lines.back(), "bestmove 0000");
    EXPECT_EQ(bestMoveOf(lines.back()), firstPvMove(lines)) << joined(lines);
  }
}

// A clock at or below zero is the least think, not the default six plies
// (seconds in a position full of queens).
TEST_F(Uci, ClockAtOrBelowZeroGetsTheLeastThink) {
  for (const char* go :
       {"go wtime -1 btime -1", "go wtime 0 btime 5000", "go wtime -99999999999"}) {
    const std::vector<std::string> lines =
        think("position fen kb6/pp6/8/8/8/8/QQRRBBNN/QQQQQ2K w - - 0 1", go);
    ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u) << go << "\n" << joined(lines);
    EXPECT_NE(lines.back(), "bestmove 0000") << go;
    for (const std::string& line : lines)
      EXPECT_EQ(line.rfind("info depth 6 ", 0), std::string::npos) << go << "\n" << joined(lines);
  }
}

// An interface that has died reads nothing more: the program ends at its
// next write rather than think on for no one.
TEST_F(Uci, EndsWhenNobodyReadsItsOutput) {
  program.send("position startpos\ngo infinite\n");
  ASSERT_EQ(program.linesThrough("info depth 1").back().rfind("info depth 1", 0), 0u);
  program.closeOutput();
  EXPECT_EQ(program.exitStatus(STOP_BOUND_MS), 1);
}

// Lines sent during a long think wait in a bounded queue: beyond a few MiB
// they are dropped, said once, and the program goes on answering.
TEST_F(Uci, FloodDuringAThinkIsBounded) {
  program.send("position startpos\ngo infinite\n");
  ASSERT_EQ(program.linesThrough("info depth 1").back().rfind("info depth 1", 0), 0u);
  const std::string bulky = "debug " + std::string(1000000, 'x') + "\n";
  for (int i = 0; i < 8; ++i) program.send(bulky);
  program.send("stop\n");
  const std::vector<std::string> think = program.linesThrough("bestmove");
  ASSERT_EQ(think.back().rfind("bestmove ", 0), 0u) << joined(think);
  EXPECT_EQ(countStarting(think, "info string too much input is waiting"), 1) << joined(think);
  program.send("isready\n");
  const std::vector<std::string> lines = program.linesThrough("readyok");
  ASSERT_EQ(lines.back(), "readyok") << joined(lines);
  const int answered = countStarting(lines, "info string there is no debug output");
  EXPECT_GE(answered, 1);
  EXPECT_LT(answered, 8);
}

// However many faults a line holds, each is said once.
TEST_F(Uci, EachFaultOfALineIsSaidOnce) {
  std::string go = "go depth 1";
  for (int i = 0; i < 100000; ++i) go += i % 2 == 0 ? " x" : " movetime y";
  const std::vector<std::string> lines = think("position startpos", go);
  ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u) << lines.size();
  EXPECT_EQ(countStarting(lines, "info string go: x is not understood; ignored"), 1);
  EXPECT_EQ(countStarting(lines, "info string go: 49999 more words not understood; ignored"), 1);
  EXPECT_EQ(countStarting(lines, "info string go: movetime needs a number, not y; ignored"), 1);
  EXPECT_EQ(countStarting(lines, "info string"), 3);
}

TEST_F(Uci, QuitWhileSearchingExitsPromptly) {
  program.send("position startpos\ngo infinite\n");
  ASSERT_EQ(program.linesThrough("info depth 5").back().rfind("info depth 5", 0), 0u);
  program.send("quit\n");
  EXPECT_EQ(program.exitStatus(STOP_BOUND_MS), 0);
}

}  // namespace
