// quorvex-uci with UCI_Chess960: the FEN forms it takes, castling read and
// written as king takes own rook, and the standard game untouched while the
// option is false.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_helpers.h"
#include "tests/uci_program.h"

namespace {

class UciChess960 : public UciProgramTest {};

bool anyLineHolds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

constexpr const char* ON = "setoption name UCI_Chess960 value true\n";
constexpr const char* ITALIAN = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 ";

struct PositionCase {
  const char* name;
  bool chess960;
  std::string position;
  bool accepted;
};

void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.name; }

class UciChess960Position : public UciChess960, public testing::WithParamInterface<PositionCase> {};

// Which castling texts and FEN letters each setting takes: the option off is
// the standard game, as before it existed.
TEST_P(UciChess960Position, TakenOrRefused) {
  const PositionCase& c = GetParam();
  const std::vector<std::string> said =
      replies(std::string(c.chess960 ? ON : "") + c.position + "\n");
  if (c.accepted) {
    EXPECT_TRUE(said.empty()) << joined(said);
  } else {
    ASSERT_EQ(said.size(), 1u) << joined(said);
    EXPECT_NE(said[0].find("; there is no position until a good one is given"), std::string::npos)
        << said[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UciChess960Position,
    testing::Values(
        PositionCase{"OffKingsTwoSteps", false, std::string(ITALIAN) + "e1g1", true},
        PositionCase{"OffKingTakesRookRefused", false, std::string(ITALIAN) + "e1h1", false},
        PositionCase{"OffShredderFenRefused", false,
                     "position fen 1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", false},
        PositionCase{"OnKingTakesRook", true, std::string(ITALIAN) + "e1h1", true},
        PositionCase{"OnKingsTwoStepsRefused", true, std::string(ITALIAN) + "e1g1", false},
        PositionCase{"OnShredderFen", true,
                     "position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 "
                     "9 moves e2e4",
                     true},
        PositionCase{
            "OnXFen", true,
            "position fen 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w KQkq - 0 1 moves e1b1 e8g8",
            true},
        PositionCase{"OnWithoutItsCounters", true,
                     "position fen 1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - moves e1b1", true}),
    [](const testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

// The think names castling as the position line does, in its pv and
// bestmove, with and without the option; searchmoves reads it the same way.
TEST_F(UciChess960, ThinkWritesCastlingAsTheSettingReadsIt) {
  std::vector<std::string> lines = think(std::string(ITALIAN), "go depth 2 searchmoves e1g1");
  EXPECT_EQ(bestMoveOf(lines.back()), "e1g1") << joined(lines);
  EXPECT_TRUE(anyLineHolds(lines, " pv e1g1")) << joined(lines);

  lines = think(std::string(ON) + ITALIAN, "go depth 2 searchmoves e1h1");
  EXPECT_EQ(bestMoveOf(lines.back()), "e1h1") << joined(lines);
  EXPECT_TRUE(anyLineHolds(lines, " pv e1h1")) << joined(lines);

  // Black's castling is one of the lines under MultiPV.
  lines = think(std::string("setoption name MultiPV value 40\n") +
                    "position fen 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1 moves "
                    "e1b1",
                "go depth 1");
  EXPECT_TRUE(anyLineHolds(lines, " pv e8g8")) << joined(lines);
}

TEST_F(UciChess960, OptionTakesOnlyTrueOrFalse) {
  const std::vector<std::string> said = replies("setoption name UCI_Chess960 value yes\n");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "info string UCI_Chess960 takes true or false; ignored");
  // Still off: king takes rook is no move.
  EXPECT_EQ(replies(std::string(ITALIAN) + "e1h1\n").size(), 1u);
}

// position startpos is the standard game in either setting.
TEST_F(UciChess960, StartPositionIsStandardChess) {
  const std::vector<std::string> lines = think(std::string(ON) + "position startpos", "go depth 1");
  const std::string best = bestMoveOf(lines.back());
  EXPECT_TRUE(isLegalAfter({}, best)) << best;
}

}  // namespace
