// The tables of published perft counts that the perft tests check against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"

struct PerftCase {
  std::string fen;
  std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

// Replaces the engine's current position. A FEN that is refused is reported as a test failure and
// yields 0, so the run goes on with the next case.
inline std::uint64_t perftFromFen(const std::string& fen, int depth) {
  char message[200] = "";
  if (!setPositionFromFen(fen.c_str(), message, sizeof message)) {
    ADD_FAILURE() << fen << ": " << message;
    return 0;
  }
  return perft(depth);
}

// Built once, at the first call, and kept until the program ends, so the reference stays valid.
// The lists hold five or six counts, so loops must stop at counts.size().
inline const std::vector<PerftCase>& publishedPerftCases() {
  static const std::vector<PerftCase> cases = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       {20, 400, 8902, 197281, 4865609, 119060324}},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
       {48, 2039, 97862, 4085603, 193690690}},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624, 11030083}},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
       {6, 264, 9467, 422333, 15833292}},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
       {44, 1486, 62379, 2103487, 89941194}},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
       {46, 2079, 89890, 3894594, 164075551}},
  };
  return cases;
}

// Reads "FEN ;D1 n ;D2 n ..." lines.
inline std::vector<PerftCase> perftSuite(const char* path) {
  std::vector<PerftCase> suite;
  // A file that cannot be opened yields no lines and so an empty suite, without an error; callers
  // have to check the size.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) continue;
    PerftCase c;
    c.fen = line.substr(0, semicolon);
    while (!c.fen.empty() && c.fen.back() == ' ') c.fen.pop_back();
    // Starting at the semicolon, ";D1 20 ;D2 400" gives the counts 20 and 400. The depth word is
    // read but not compared: counts are stored in file order, which must run from depth 1 without
    // gaps.
    std::istringstream rest(line.substr(semicolon));
    std::string depthWord;
    std::uint64_t count = 0;
    char sep = 0;
    while (rest >> sep >> depthWord >> count) c.counts.push_back(count);
    suite.push_back(c);
  }
  return suite;
}

// Checks the counts of every case at depths from fromDepth to toDepth (1 is
// the first), as far as a case has them.
inline void expectSuiteCounts(const std::vector<PerftCase>& suite, std::size_t fromDepth,
                              std::size_t toDepth) {
  // fromDepth must be at least 1, as depth d is read from counts[d - 1]. With five counts, a range
  // of 4 to 6 checks depths 4 and 5.
  for (const PerftCase& c : suite)
    for (std::size_t d = fromDepth; d <= c.counts.size() && d <= toDepth; ++d)
      EXPECT_EQ(perftFromFen(c.fen, static_cast<int>(d)), c.counts[d - 1])
          << c.fen << " depth " << d;
}
