// bench [DEPTH]: fixed positions searched to a fixed depth. The total node
// count is the signature of search, ordering and evaluation together: a change
// that alters a single node changes it. The speed figure is for comparing
// builds on one machine.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/limits.h"
#include "tools/arguments.h"
#include "tools/commands.h"

namespace {

// Openings, tactical middlegames and endgames, so that the capture search,
// the check extension and long quiet lines all carry weight.
constexpr const char* benchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 2 7",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P1B2/2PBPN2/PP1NQPPP/R4RK1 w - - 4 11",
    "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1B3/PPPQ1PPP/2KR3R b - - 3 11",
    "8/5pk1/6p1/1R5p/7P/6P1/r4PK1/8 w - - 0 40",
    "8/8/3k4/2p1p3/2P1P3/3K4/8/8 w - - 0 50",
    "6k1/5p2/4p1p1/3pP1P1/1b1P4/5BK1/8/8 b - - 5 45",
};

constexpr int BENCH_POSITION_COUNT = sizeof benchPositions / sizeof benchPositions[0];

int usage() {
  std::fprintf(stderr, "usage: quorvex-tools bench [DEPTH]  (DEPTH 1 to %d)\n", MAX_SEARCH_DEPTH);
  return 2;
}

}  // namespace

int runBenchCommand(int argc, char** argv) {
  int depth = DEFAULT_DEPTH;
  if (argc > 1 || (argc == 1 && parseNumber(argv[0], 1, MAX_SEARCH_DEPTH, &depth) == 0))
    return usage();

  std::int64_t totalNodes = 0;
  std::int64_t totalMillis = 0;
  for (int i = 0; i < BENCH_POSITION_COUNT; ++i) {
    char message[200];
    if (setPositionFromFen(benchPositions[i], message, sizeof message) == 0) {
      std::fprintf(stderr, "bench position %d: %s\n", i + 1, message);
      return 1;
    }
    generateRootMoves();
    const int start = currentMillis();
    findBestMove(depthLimits(depth), nullptr);
    const int millis = clockDifference(currentMillis(), start);

    std::printf("position %2d  nodes %12" PRId64 "  time %7d ms\n", i + 1, nodeCount, millis);
    totalNodes += nodeCount;
    totalMillis += millis;
  }

  const std::int64_t nodesPerSecond = totalNodes * 1000 / (totalMillis > 0 ? totalMillis : 1);
  std::printf("Total nodes: %" PRId64 "\n", totalNodes);
  std::printf("Total time: %" PRId64 " ms\n", totalMillis);
  std::printf("Nodes per second: %" PRId64 "\n", nodesPerSecond);
  return 0;
}
