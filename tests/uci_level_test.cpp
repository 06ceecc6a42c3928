// The playing levels through quorvex-uci's options: what setoption accepts
// and refuses, that the options change nothing until UCI_LimitStrength is
// set, and that each level answers every kind of "go" with a legal move,
// reproducibly for a fixed Seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "frontend/notation.h"
#include "search/level.h"
#include "tests/engine_fixture.h"
#include "tests/test_helpers.h"
#include "tests/uci_program.h"

namespace {

// A thinking line without its time and speed, which vary from run to run.
std::string withoutTimes(const std::string& line) {
  const std::size_t time = line.find(" time ");
  const std::size_t pv = line.find(" pv ");
  if (time == std::string::npos) return line;
  return line.substr(0, time) +
         (line.find(" nodes ") != std::string::npos
              ? line.substr(line.find(" nodes "), line.find(" nps ") - line.find(" nodes "))
              : "") +
         (pv != std::string::npos ? line.substr(pv) : "");
}

std::vector<std::string> withoutTimes(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  kept.reserve(lines.size());
  for (const std::string& line : lines) kept.push_back(withoutTimes(line));
  return kept;
}

class UciLevel : public UciProgramTest {};

struct Refused {
  const char* name;
  const char* line;
  const char* said;  // a part of the one info string expected
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }

class UciLevelRefused : public UciLevel, public testing::WithParamInterface<Refused> {};

// A refused setoption says why in one info string and changes nothing: the
// think after it is the full search, line for line.
TEST_P(UciLevelRefused, SaysWhyAndChangesNothing) {
  const std::vector<std::string> before = withoutTimes(think("position startpos", "go depth 4"));
  const std::vector<std::string> said = replies(std::string(GetParam().line) + "\n");
  ASSERT_EQ(said.size(), 1u) << joined(said);
  EXPECT_EQ(said[0].rfind("info string ", 0), 0u) << said[0];
  EXPECT_NE(said[0].find(GetParam().said), std::string::npos) << said[0];
  EXPECT_EQ(withoutTimes(think("position startpos", "go depth 4")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UciLevelRefused,
    testing::Values(
        Refused{"NoName", "setoption", "needs a name"},
        Refused{"NotName", "setoption value 3", "needs a name"},
        Refused{"Unknown", "setoption name Contempt value 16", "no option Contempt"},
        Refused{"UnknownUnprintable", "setoption name \x01\x02 value 1", "of that name"},
        Refused{"CheckNotBoolean", "setoption name UCI_LimitStrength value yes", "true or false"},
        Refused{"CheckNoValue", "setoption name UCI_LimitStrength", "true or false"},
        Refused{"EloNotANumber", "setoption name UCI_Elo value strong", "whole number"},
        Refused{"EloTooLow", "setoption name UCI_Elo value 1", "whole number"},
        Refused{"EloTooHigh", "setoption name UCI_Elo value 99999", "whole number"},
        Refused{"EloTrailing", "setoption name UCI_Elo value 1000x", "whole number"},
        Refused{"SeedNegative", "setoption name Seed value -4", "whole number"},
        Refused{"SeedHuge", "setoption name Seed value 99999999999999999999", "whole number"}),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

// Until UCI_LimitStrength is true the level's options change nothing, and
// once it is false again the full search is back; names ignore case.
TEST_F(UciLevel, OptionsChangeNothingWithoutLimitStrength) {
  const std::vector<std::string> full = withoutTimes(think("position startpos", "go depth 5"));
  const std::string weakest = std::to_string(lowestLevelElo());
  EXPECT_TRUE(replies("setoption name UCI_Elo value " + weakest + "\nsetoption name Seed value 3\n")
                  .empty());
  EXPECT_EQ(withoutTimes(think("position startpos", "go depth 5")), full);
  EXPECT_TRUE(replies("setoption name uci_limitstrength value true\n").empty());
  EXPECT_NE(withoutTimes(think("position startpos", "go depth 5")), full);
  EXPECT_TRUE(replies("setoption name UCI_LimitStrength value false\n").empty());
  EXPECT_EQ(withoutTimes(think("position startpos", "go depth 5")), full);
}

// Every level and ratings between them, under every kind of limit a GUI
// sends: a legal move, which the last thinking line shows.
TEST_F(UciLevel, EachLevelAnswersEveryControlWithALegalMove) {
  const std::vector<std::string> moves = {"e2e4", "c7c5", "g1f3", "d7d6"};
  std::string position = "position startpos moves";
  for (const std::string& move : moves) position += " " + move;
  std::vector<int> ratings;
  for (const PlayingLevel& level : playingLevels) ratings.push_back(level.elo);
  ratings.push_back((playingLevels[1].elo + playingLevels[2].elo) / 2);
  ratings.push_back(highestLevelElo() - 1);
  for (const int elo : ratings) {
    const std::string name = std::to_string(elo);
    EXPECT_TRUE(
        replies("setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " +
                name + "\nsetoption name Seed value 11\n")
            .empty());
    for (const char* go :
         {"go wtime 60000 btime 60000 winc 600 binc 600", "go wtime 300 btime 300 winc 0 binc 0",
          "go wtime 40000 btime 40000 movestogo 40", "go btime 10 wtime 10", "go movetime 100",
          "go movetime 0", "go depth 3", "go nodes 4000", "go"}) {
      const std::vector<std::string> lines = think(position, go);
      const std::string move = bestMoveOf(lines.back());
      EXPECT_TRUE(isLegalAfter(moves, move)) << name << " " << go << "\n" << joined(lines);
      for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->rfind("info depth", 0) != 0) continue;
        const std::size_t pv = line->find(" pv ");
        ASSERT_NE(pv, std::string::npos) << *line;
        EXPECT_EQ(line->substr(pv + 4, move.size()), move) << name << " " << go;
        break;
      }
    }
  }
}

// The same Seed plays the same game: ten moves of a level against itself,
// twice, in two programs.
TEST_F(UciLevel, SameSeedSameGame) {
  const std::string options =
      "setoption name UCI_LimitStrength value true\n"
      "setoption name UCI_Elo value " +
      std::to_string(lowestLevelElo()) + "\nsetoption name Seed value 42\n";
  std::vector<std::string> games[2];
  for (std::vector<std::string>& game : games) {
    UciProgram fresh;
    ASSERT_TRUE(fresh.started());
    fresh.send(options);
    std::string position = "position startpos moves";
    for (int ply = 0; ply < 10; ++ply) {
      fresh.send(position + "\ngo wtime 60000 btime 60000 winc 600 binc 600\n");
      const std::vector<std::string> lines = fresh.linesThrough("bestmove");
      game.push_back(bestMoveOf(lines.back()));
      position += " " + game.back();
    }
  }
  EXPECT_EQ(games[0], games[1]);
}

}  // namespace
