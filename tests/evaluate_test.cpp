// Static evaluation: hand-computed scores of small positions, each checked from
// both sides to move and on the colour-flipped board, and the eval tool.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "tests/engine_fixture.h"
#include "tests/test_helpers.h"

namespace {

std::vector<std::string> splitFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(text);
  while (std::getline(stream, field, separator)) fields.push_back(field);
  return fields;
}

std::string joinFields(const std::vector<std::string>& fields, char separator) {
  std::string text;
  for (const std::string& field : fields) {
    if (!text.empty()) text += separator;
    text += field;
  }
  return text;
}

std::string swapCase(std::string text) {
  for (char& c : text)
    c = std::isupper(static_cast<unsigned char>(c))
            ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
            : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The same board with the other side to move. The en-passant square is
// dropped, as it would belong to the wrong side; the evaluation ignores it.
std::string withOtherSideToMove(const std::string& fen) {
  std::vector<std::string> fields = splitFields(fen, ' ');
  fields[1][0] = fields[1][0] == 'w' ? 'b' : 'w';
  fields[3] = std::string(1, '-');
  return joinFields(fields, ' ');
}

// The board turned upside down with the colours swapped: White's position
// becomes Black's, so the score for the side to move must not change.
std::string colourFlipped(const std::string& fen) {
  std::vector<std::string> fields = splitFields(fen, ' ');
  std::vector<std::string> ranks = splitFields(fields[0], '/');
  std::reverse(ranks.begin(), ranks.end());
  fields[0] = swapCase(joinFields(ranks, '/'));
  fields[1][0] = fields[1][0] == 'w' ? 'b' : 'w';
  if (fields[2] != "-") {
    std::string rights = swapCase(fields[2]);
    std::string ordered;
    for (char right : std::string("KQkq"))
      if (rights.find(right) != std::string::npos) ordered += right;
    fields[2] = ordered;
  }
  if (fields[3] != "-") fields[3][1] = fields[3][1] == '3' ? '6' : '3';
  return joinFields(fields, ' ');
}

// The score of fen for its side to move; a FEN the board refuses fails the test.
int scoreOf(const std::string& fen) {
  char message[200] = "";
  if (!setPositionFromFen(fen.c_str(), message, sizeof message)) {
    ADD_FAILURE() << "refused FEN " << fen << ": " << message;
    return 0;
  }
  return evaluatePosition();
}

struct EvaluationCase {
  const char* name;
  const char* fen;
  int score;  // for the side to move in fen
};

// Where both kings stand on e1 and e8 with at most 1200 of enemy pieces, they
// score 30 each on the end-game table and cancel; the comments then leave
// them out.
const EvaluationCase evaluationCases[] = {
    // Symmetric: every term cancels.
    {"StartPosition", START_FEN, 0},
    // e-pawn from -40 to 8: +48 for White. Both middle-game kings read 0 and
    // still have pawns on the d, e and f files.
    {"AfterE4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -48},
    // End-game table: e4 60, a8 (reads a1) 0.
    {"KingsAlone", "k7/8/8/8/4K3/8/8/8 w - - 0 1", 60},
    // c2: 5 - 20 isolated + 20 passed = 5; c3: 3 - 10 doubled - 20 + 40 = 13;
    // 200 + 18.
    {"DoubledIsolatedPassed", "4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", 218},
    // e6: 16 - 20 isolated + 5 * 20 passed; + 100. Isolated is not also backward.
    {"PassedOnTheSixth", "4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", 196},
    // 500 + 30 open file + 40 seventh rank.
    {"RookOnTheSeventh", "4k3/1R6/8/8/8/8/8/4K3 w - - 0 1", 570},
    // White: 300 + 1500 + f2 (5 - 8 backward) + g3 2 + h2 (3 - 8 backward)
    //   + 30 rook + king (40 - 10 g-file) * 1500 / 3100 = 14, total 1838.
    // Black: 300 + 1500 + 5 + 4 + 3 + 30 + 40 * 1500 / 3100 = 19, total 1861.
    {"KingSideCastled", "r2q2k1/5ppp/8/8/8/6P1/5P1P/R2Q2K1 w - - 0 1", -23},
    // c2: 5 - 20 + 20 = 5; c3: 3 - 10 - 20 + 40 = 13; c4: 6 - 10 - 20 + 60 = 36;
    // doubled falls twice. 300 + 54.
    {"ThreePawnsOnAFile", "4k3/8/8/8/2P5/2P5/2P5/4K3 w - - 0 1", 354},
    // c2 has an empty b-file and the d-pawn ahead: 5 - 8 backward + 20 = 17;
    // d4: 8 + 60 passed = 68; 200 + 85.
    {"BackwardBesideAnEmptyFile", "4k3/8/8/8/3P4/8/2P5/4K3 w - - 0 1", 285},
    // Level pawns on neighbouring files do not stop each other: e5 12 - 20 + 80
    // = 72; d5 (reads d4) 8 - 20 + 60 = 48.
    {"LevelNeighbourStaysPassed", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", 24},
    // d6 stands ahead of e4 and e4 ahead of d6: neither is passed. e4: 8 - 20 =
    // -12; d6 (reads d3) -10 - 20 = -30.
    {"NeighbourAheadStopsPassed", "4k3/8/3p4/8/4P3/8/8/4K3 w - - 0 1", 18},
    // White a1 rook beside a black a-pawn: +20. Black h2 rook: 30 + 40. a7
    // (reads a2): 3 - 20 + 20 = 3. 550 - (600 + 70 + 3).
    {"RookFiles", "4k3/p7/8/8/8/8/7r/R3K3 w - - 0 1", -153},
    // White has exactly 1200 of pieces plus a pawn, so the g8 king takes the
    // end-game table (reads g1: 10). White: 1300 + a2 (3 - 20 + 20) + rook on its
    // own pawn's file 0 + d2 knight 0 + e2 bishop 0 + 30 = 1333.
    {"ExactlyTwelveHundred", "6k1/8/8/8/8/8/P2NB3/R3K3 w - - 0 1", 1323},
    // Four queens a side, 4000 each. White g1: 40 + 0 + 0 + (-25 + 0) / 2 = 28,
    // 28 * 4000 / 3100 = 36. Black g8: 40 + 0 + 0 + (0 - 15) / 2 = 33, 33 * 4000
    // / 3100 = 42. White 200 + 4000 + g2 4 + h2 3 + 36 = 4243; Black 300 + 4000 +
    // f7 5 + g7 4 + h7 3 + 42 = 4354.
    {"ShelterHalvingTruncates", "qqqq2k1/5ppp/8/8/8/8/6PP/QQQQ2K1 w - - 0 1", -111},
    // White g1 with no pawns: 40 - 40 - 40 - 40 / 2 = -60, and -60 * 1350 / 3100
    // = -26 (the product comes first: 1350 is no multiple of 100). Black e8 on
    // the end-game table, 30. White 500 + 30 - 26 = 504; Black 1350 + b7 bishop
    // (reads b2) 10 + 30 = 1390.
    {"NegativeKingTermTruncates", "3qk3/1b6/8/8/8/8/8/R5K1 w - - 0 1", -886},
    // Two queens a side, 2000 each. White c1: 40 + (0 - 15) + (-10 - 5) +
    // (-25 - 10) / 2 = -7, -7 * 2000 / 3100 = -4. Black d8 (reads d1 -30) sees
    // files c, d and e: c holds c3, d and e are empty, -50 * 2000 / 3100 = -32.
    // a2: 3 - 8 backward; b3: 2; b4 (reads b5): 6 - 8 backward; c3 (reads c6):
    // 12 + 100 passed beside the level b3. White 2200 - 5 + 2 - 4 = 2193; Black
    // 2200 - 2 + 112 - 32 = 2278.
    {"QueenSideAndCentreKings", "3k2qq/8/8/8/1p6/1Pp5/P7/2K3QQ w - - 0 1", -85},
    // f4 bishop 5, c5 bishop (reads c4) 10, b8 knight (reads b1) -30.
    // 350 + 5 - (700 + 10 - 30).
    {"BishopTableIsNotSymmetric", "1n2k3/8/8/2b5/5B2/8/8/4K3 w - - 0 1", -325},
    // Nine queens and every other piece against two pawns and a bishop: some
    // 11,000 of material, bounded at the mate range's edge (9000) so that it
    // never reads as a mate.
    {"LeadBoundedAtTheMateRange", "kb6/pp6/8/8/8/8/QQRRBBNN/QQQQQQQK w - - 0 1", 9000},
    // Nine queens against a rook and two pawns: a lead inside the bound is
    // scored in full, as it was before there was a bound.
    {"LeadBelowTheBoundScoredInFull", "r6k/6pp/8/8/8/Q7/QQQQ4/QQQQK3 b - - 0 1", -8340},
};

class EvaluationTest : public EngineTestWithParam<EvaluationCase> {
 protected:
  // Leaves the scratch state full of the start position's pawns and pieces,
  // so that a call that fails to rebuild it gives a wrong score.
  void SetUp() override {
    EngineTest::SetUp();
    scoreOf(START_FEN);
  }
};

TEST_P(EvaluationTest, ScoresTheSideToMove) {
  EXPECT_EQ(scoreOf(GetParam().fen), GetParam().score);
}

TEST_P(EvaluationTest, OtherSideToMoveGetsTheNegation) {
  EXPECT_EQ(scoreOf(withOtherSideToMove(GetParam().fen)), -GetParam().score);
}

TEST_P(EvaluationTest, ColourFlippedBoardScoresTheSame) {
  const std::string flipped = colourFlipped(GetParam().fen);
  EXPECT_EQ(scoreOf(flipped), GetParam().score) << flipped;
}

INSTANTIATE_TEST_SUITE_P(Positions, EvaluationTest, testing::ValuesIn(evaluationCases),
                         [](const testing::TestParamInfo<EvaluationCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
