// Chess960 on the board: castling with the king and rooks on any files of a
// start, the two FEN forms of its rights, the start positions by number, and
// standard chess left as it was when the rules are off.
//
// Every count below is Stockfish 15.1's (Debian's /usr/games/stockfish):
//   setoption name UCI_Chess960 value true
//   position fen FEN
//   go perft N          ("Nodes searched: N")
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/repetition.h"
#include "board/start960.h"
#include "tests/board_fixture.h"
#include "tests/engine_fixture.h"
#include "tests/perft_cases.h"

namespace {

using Chess960 = EngineTest;

// Reads fen with the Chess960 rules on.
void load960(const char* fen) {
  setChess960(1);
  loadPosition(fen);
}

bool isLegal(const char* text) {
  searchPly = 0;
  return findMove(text) != 0;
}

struct CastlingCase {
  const char* name;
  const char* fen;
  const char* castling;  // as UCI writes it in Chess960: king takes own rook
  bool allowed;
  std::vector<std::uint64_t> counts;  // perft 1, 2, 3, 4
};

void PrintTo(const CastlingCase& c, std::ostream* out) { *out << c.name; }

class Chess960Castling : public EngineTestWithParam<CastlingCase> {};

// The castling is legal or refused as the rules say, and the counts below it
// agree: a castling that leaves a piece on the wrong square, or a right that
// survives when it should not, changes them.
TEST_P(Chess960Castling, AllowedAsTheRulesSayAndCountedAsStockfishCounts) {
  const CastlingCase& c = GetParam();
  load960(c.fen);
  EXPECT_EQ(isLegal(c.castling), c.allowed) << c.castling;
  for (std::size_t d = 0; d < c.counts.size(); ++d)
    EXPECT_EQ(perft(static_cast<int>(d + 1)), c.counts[d]) << "depth " << d + 1;
  // Making and taking back every move of the list leaves the position whole.
  const PositionSnapshot before = takeSnapshot();
  Move moves[MAX_LEGAL_MOVES];
  const int count = legalMoves(moves);
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(playMove(moves[i]), 1);
    undoMove();
    EXPECT_TRUE(takeSnapshot() == before) << formatMove(moves[i]);
  }
}

// clang-format off
const CastlingCase castlingCases[] = {
    {"KingAndRookSwapSquares", "4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", true, {13, 58, 1033, 5689}},
    {"KingAndRookSwapSquaresQueenSide", "2rk4/2p5/8/8/8/8/2P5/2RK4 w Cc - 0 1", "d1c1", true, {8, 58, 706, 8805}},
    // Black's rook on c8 sees c1, where the king would land.
    {"KingsTargetSeenThroughTheRooksSquare", "2rk4/8/8/8/8/8/8/2RK4 w Cc - 0 1", "d1c1", false, {12, 117, 1697, 24633}},
    {"KingAlreadyOnItsTarget", "4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", true, {12, 53, 948, 5571}},
    {"RookAlreadyOnItsTarget", "4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", true, {14, 47, 781, 4432}},
    {"RookAlreadyOnItsTargetQueenSide", "4k3/8/8/8/8/8/8/3RK3 w D - 0 1", "e1d1", true, {15, 52, 866, 4965}},
    {"KingCrossesAnAttackedSquare", "3rk3/8/8/8/8/8/8/1K5R w H - 0 1", "b1h1", false, {17, 210, 3232, 50395}},
    {"KingInCheck", "1r3k1r/8/8/8/8/8/8/RK4R1 w GAhb - 0 1", "b1g1", false, {3, 69, 1473, 33704}},
    {"RookGivesCheckAfterCastling", "5k2/8/8/8/8/8/8/4K2R w H - 0 1", "e1h1", true, {15, 66, 1198, 6399}},
    // The rook hid the queen on a1 from c1, where the king lands.
    {"RookHidAnAttackerFromTheKingsTarget", "4k3/8/8/8/8/8/8/qR1K4 w B - 0 1", "d1b1", false, {7, 126, 1558, 34815}},
    {"PieceOnASquareOnlyTheRookCrosses", "4k3/8/8/8/8/8/8/RN3K2 w A - 0 1", "f1a1", false, {15, 70, 1385, 8386}},
    {"PieceOnTheRooksTarget", "4k3/8/8/8/8/8/8/RK1N4 w A - 0 1", "b1a1", false, {15, 70, 1370, 8280}},
    {"PieceOnTheKingsTarget", "4k3/8/8/8/8/8/8/1RK3NR w BH - 0 1", "c1h1", false, {23, 103, 2899, 16789}},
    {"KingStaysAndTheOtherSideIsFree", "4k3/8/8/8/8/8/8/1RK3NR w BH - 0 1", "c1b1", true, {23, 103, 2899, 16789}},
    // White's rook on g1 sees g8: Black castles on the queen side only.
    {"BlackCastles", "r4k1r/8/8/8/8/8/8/RK4R1 b GAha - 0 1", "f8a8", true, {23, 474, 10471, 232715}},
    {"FourRights", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", "e1b1", true, {25, 525, 12297, 272627}},
    {"EnPassantBesideCastling", "4k3/8/8/3Pp3/8/8/8/1K5R w H e6 0 1", "b1h1", true, {20, 106, 1964, 11710}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rules, Chess960Castling, testing::ValuesIn(castlingCases),
                         [](const testing::TestParamInfo<CastlingCase>& info) {
                           return info.param.name;
                         });

TEST_F(Chess960, EnPassantCaptureIsListed) {
  load960("4k3/8/8/3Pp3/8/8/8/1K5R w H e6 0 1");
  EXPECT_TRUE(isLegal("d5e6"));
}

struct RightsCase {
  const char* name;
  const char* fen;
  const char* move;
  int rightsBefore;
  int rightsAfter;
};

void PrintTo(const RightsCase& c, std::ostream* out) { *out << c.name; }

class Chess960Rights : public EngineTestWithParam<RightsCase> {};

// The rights follow the rooks' files: a rook leaving or taken on its start
// square ends its own right, the king's move or castling both of its side.
TEST_P(Chess960Rights, EndWithTheirKingOrRook) {
  const RightsCase& c = GetParam();
  load960(c.fen);
  EXPECT_EQ(castleRights, c.rightsBefore);
  playLine(c.move);
  EXPECT_EQ(castleRights, c.rightsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Chess960Rights,
    testing::Values(RightsCase{"RookTakenOnItsStartSquare", "4k3/8/8/8/8/3b4/8/1R2K3 b B - 0 1",
                               "d3b1", CASTLE_WHITE_QUEEN_SIDE, 0},
                    RightsCase{"KingMoveEndsBoth", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1",
                               "e1e2", 15, CASTLE_BLACK_KING_SIDE | CASTLE_BLACK_QUEEN_SIDE},
                    RightsCase{"RookMoveEndsItsOwn", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1",
                               "g1h1", 15, 15 & ~CASTLE_WHITE_KING_SIDE},
                    RightsCase{"CastlingEndsBoth", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1",
                               "e1b1", 15, CASTLE_BLACK_KING_SIDE | CASTLE_BLACK_QUEEN_SIDE},
                    RightsCase{"BlackRookTaken", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", "b1b8",
                               15, 15 & ~CASTLE_BLACK_QUEEN_SIDE & ~CASTLE_WHITE_QUEEN_SIDE}),
    [](const testing::TestParamInfo<RightsCase>& info) { return info.param.name; });

TEST_F(Chess960, CastlingPutsKingAndRookOnTheirTargets) {
  load960("4k3/8/8/8/8/8/8/5KR1 w G - 0 1");
  playLine("f1g1");
  EXPECT_EQ(squarePiece[G1], KING);
  EXPECT_EQ(squarePiece[F1], ROOK);
  EXPECT_EQ(squareColor[G1], WHITE);
  EXPECT_EQ(squareColor[F1], WHITE);
  load960("2rk4/2p5/8/8/8/8/2P5/2RK4 b Cc - 0 1");
  playLine("d8c8");
  EXPECT_EQ(squarePiece[C8], KING);
  EXPECT_EQ(squarePiece[D8], ROOK);
}

struct FenForms {
  const char* shredder;
  const char* xfen;
};

void PrintTo(const FenForms& c, std::ostream* out) { *out << c.shredder; }

class Chess960Fen : public EngineTestWithParam<FenForms> {};

// Both forms read to the same position and each is written back as read:
// X-FEN says K or Q for the outermost rook and the file for an inner one.
TEST_P(Chess960Fen, ShredderAndXFenRoundTrip) {
  char text[FEN_TEXT_SIZE];
  for (const char* read : {GetParam().shredder, GetParam().xfen}) {
    SCOPED_TRACE(read);
    load960(read);
    writeFen(text, sizeof text);
    EXPECT_STREQ(text, GetParam().shredder);
    writeXFen(text, sizeof text);
    EXPECT_STREQ(text, GetParam().xfen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Chess960Fen,
    testing::Values(
        FenForms{"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1",
                 "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1"},
        FenForms{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1",
                 "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        FenForms{"4k3/8/8/8/8/8/8/R1R1K3 w C - 0 1", "4k3/8/8/8/8/8/8/R1R1K3 w C - 0 1"},
        FenForms{"4k3/8/8/8/8/8/8/R1R1K3 w A - 0 1", "4k3/8/8/8/8/8/8/R1R1K3 w Q - 0 1"},
        FenForms{"4k3/8/8/8/8/8/8/4KR1R w F - 0 1", "4k3/8/8/8/8/8/8/4KR1R w F - 0 1"},
        FenForms{"r1r1k2r/8/8/8/8/8/8/4K3 w hc - 0 1", "r1r1k2r/8/8/8/8/8/8/4K3 w kc - 0 1"},
        FenForms{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"}),
    [](const testing::TestParamInfo<FenForms>& info) {
      return "Case" + std::to_string(info.index);
    });

struct Refusal {
  const char* fen;
  const char* message;
};

// A right the position cannot have is refused with its reason, the position
// left as it was.
TEST_F(Chess960, RefusesRightsWithoutTheirPieces) {
  const Refusal cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w H - 0 1",
       "castling: a right whose rook is not on the king's back rank"},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1",
       "castling: a right whose rook is not on the king's back rank"},
      {"4k3/8/8/8/8/8/4K3/7R w H - 0 1", "castling: a right whose king is not on its back rank"},
      {"4k3/8/8/8/8/8/8/4K2R w HK - 0 1", "castling: a right given twice"},
      {"4k3/8/8/8/8/8/8/4K2R w X - 0 1", "castling: unknown letter"},
      {"4k3/8/8/8/8/8/8/4K2R w h - 0 1",
       "castling: a right whose rook is not on the king's back rank"},
  };
  setChess960(1);
  loadPosition("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1");
  const PositionSnapshot before = takeSnapshot();
  for (const Refusal& c : cases) {
    char message[128] = "";
    EXPECT_EQ(setPositionFromFen(c.fen, message, sizeof message), 0) << c.fen;
    EXPECT_STREQ(message, c.message) << c.fen;
    EXPECT_TRUE(takeSnapshot() == before) << c.fen;
  }
}

// With the rules off, the reader and the move words are the standard game's:
// a rook's file is no castling letter, and castling is the king's two steps.
TEST_F(Chess960, OffMeansStandardChess) {
  char message[128] = "";
  EXPECT_EQ(setPositionFromFen("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", message, sizeof message),
            0);
  EXPECT_STREQ(message, "castling: unknown letter");
  EXPECT_EQ(setPositionFromFen("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1", message, sizeof message),
            0);
  EXPECT_STREQ(message, "castling: a right whose king or rook is not on its home square");
  loadPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_TRUE(isLegal("e1g1"));
  EXPECT_FALSE(isLegal("e1h1"));
  // Turned on, the same position castles by king takes rook; off again, it
  // is back to the king's steps.
  setChess960(1);
  EXPECT_TRUE(isLegal("e1h1"));
  EXPECT_FALSE(isLegal("e1g1"));
  EXPECT_EQ(perft(3), 13744u);
  setChess960(0);
  EXPECT_TRUE(isLegal("e1g1"));
  char text[FEN_TEXT_SIZE];
  writeFen(text, sizeof text);
  EXPECT_STREQ(text, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
}

// Off again, a right the standard game has no move for ends.
TEST_F(Chess960, TurnedOffEndsTheRightsStandardChessCannotHave) {
  load960("1r2k2r/8/8/8/8/8/8/1R2K1R1 w GBhb - 0 1");
  setChess960(0);
  EXPECT_EQ(castleRights, CASTLE_BLACK_KING_SIDE);
  char text[FEN_TEXT_SIZE];
  writeFen(text, sizeof text);
  EXPECT_STREQ(text, "1r2k2r/8/8/8/8/8/8/1R2K1R1 w k - 0 1");
}

// The standard start read in Chess960 counts as standard chess does.
TEST_F(Chess960, StandardStartCountsAsStandardChess) {
  load960(START_FEN);
  EXPECT_EQ(perft(4), 197281u);
  load960("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  EXPECT_EQ(perft(3), 97862u);
}

// A castling ends the walk back for repetitions; what repeats after it still
// counts.
TEST_F(Chess960, RepetitionAfterACastlingCounts) {
  load960("1n2k3/8/8/8/8/8/8/1N2K2R w H - 0 1");
  playLine("e1h1 b8c6 b1c3 c6b8 c3b1");
  EXPECT_EQ(countRepetitions(), 1);
}

TEST_F(Chess960, FenNamingRookFilesIsRecognised) {
  EXPECT_TRUE(fenNamesCastlingFiles("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1"));
  EXPECT_TRUE(fenNamesCastlingFiles("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w Kb - 0 1"));
  EXPECT_FALSE(fenNamesCastlingFiles(START_FEN));
  EXPECT_FALSE(fenNamesCastlingFiles("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
  EXPECT_FALSE(fenNamesCastlingFiles("4k3/8"));
  EXPECT_FALSE(fenNamesCastlingFiles(nullptr));
}

// Scharnagl's numbering, checked at its known points and as a whole: 960
// different back ranks, each with its bishops on opposite colours and its
// king between the rooks, each read back by the FEN reader.
TEST_F(Chess960, StartPositionsByNumber) {
  char fen[FEN_TEXT_SIZE];
  ASSERT_EQ(chess960StartFen(518, fen, sizeof fen), 1);
  EXPECT_STREQ(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
  ASSERT_EQ(chess960StartFen(0, fen, sizeof fen), 1);
  EXPECT_STREQ(fen, "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1");
  ASSERT_EQ(chess960StartFen(959, fen, sizeof fen), 1);
  EXPECT_STREQ(fen, "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1");
  EXPECT_EQ(chess960StartFen(-1, fen, sizeof fen), 0);
  EXPECT_EQ(chess960StartFen(960, fen, sizeof fen), 0);

  std::set<std::string> ranks;
  setChess960(1);
  for (int n = 0; n < CHESS960_POSITIONS; ++n) {
    char rank[9];
    ASSERT_EQ(chess960BackRank(n, rank), 1);
    const std::string text(rank);
    ranks.insert(text);
    const std::size_t king = text.find('K');
    EXPECT_LT(text.find('R'), king) << n;
    EXPECT_GT(text.rfind('R'), king) << n;
    EXPECT_NE(text.find('B') % 2, text.rfind('B') % 2) << n;
    ASSERT_EQ(chess960StartFen(n, fen, sizeof fen), 1);
    char message[128] = "";
    EXPECT_EQ(setPositionFromFen(fen, message, sizeof message), 1) << fen << ": " << message;
    EXPECT_EQ(castleRights, ALL_CASTLE_RIGHTS) << fen;
  }
  EXPECT_EQ(ranks.size(), 960u);
}

// Stockfish's counts for Chess960 positions, a position per line as
// perftsuite.epd has them. chess960_perft_sample.epd holds ten start
// positions and ten reached by random moves from random starts, counted by
// the commands at the top of this file.
TEST_F(Chess960, SamplePerftToDepthFour) {
  const std::vector<PerftCase> sample = perftSuite(QUORVEX_TEST_DATA "/chess960_perft_sample.epd");
  ASSERT_EQ(sample.size(), 20u);
  setChess960(1);
  expectSuiteCounts(sample, 1, 4);
}

// The whole reference file, to depth 3 here (seconds, also under the
// sanitizers); its depths 4 and 5 run in the deep test program.
TEST_F(Chess960, ReferencePerftToDepthThree) {
  const char* path = QUORVEX_TEST_DATA "/chess960_perft.epd";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not there";
  const std::vector<PerftCase> suite = perftSuite(path);
  ASSERT_FALSE(suite.empty());
  setChess960(1);
  expectSuiteCounts(suite, 1, 3);
}

}  // namespace
