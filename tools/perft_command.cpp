// perft and divide on the command line.
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "tools/arguments.h"
#include "tools/commands.h"

namespace {

// Deep enough for any useful perft while plyMoveStart[depth] stays in bounds.
constexpr int MAX_PERFT_DEPTH = 20;

// Reads DEPTH [FEN...]; 0 after printing the reason when they are unusable.
int setupFromArguments(const char* name, int argc, char** argv, int* depth) {
  // argc is tested first, so argv[0] is read only when it exists. The upper bound is DEPTH plus
  // the position's seven words, eight in all.
  if (argc < 1 || argc > 1 + MAX_POSITION_WORDS ||
      !parseNumber(argv[0], 0, MAX_PERFT_DEPTH, depth)) {
    std::fprintf(stderr, "usage: quorvex-tools %s DEPTH [--960] [FEN | N]  (DEPTH 0 to %d)\n", name,
                 MAX_PERFT_DEPTH);
    return 0;
  }
  // With DEPTH alone the count is 0, which selects the start position.
  return setupPositionFromArguments(argc - 1, argv + 1);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int runPerftCommand(int argc, char** argv) {
  int depth = 0;
  if (!setupFromArguments("perft", argc, argv, &depth)) return 2;
  // The clock starts after the setup, so parsing and root generation are not timed.
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t leaves = perft(depth);
  const double seconds = secondsSince(start);
  std::printf("%" PRIu64 "\n", leaves);
  std::printf("time %.3f s, %.0f nodes per second\n", seconds,
              seconds > 0 ? static_cast<double>(leaves) / seconds : 0.0);
  return 0;
}

int runDivideCommand(int argc, char** argv) {
  int depth = 0;
  if (!setupFromArguments("divide", argc, argv, &depth)) return 2;
  // The position itself is the single leaf at depth 0; returning here also keeps perft from being
  // called with -1.
  if (depth == 0) {
    std::printf("total 1\n");
    return 0;
  }
  std::uint64_t total = 0;
  // The setup left the root moves in moveStack from index 0 up to plyMoveStart[1].
  const int end = plyMoveStart[1];
  for (int i = 0; i < end; ++i) {
    const Move move = moveStack[i].move;
    // playMove returns 0 for a move that leaves the king in check, and then there is nothing to
    // undo.
    if (!playMove(move)) continue;
    const std::uint64_t leaves = perft(depth - 1);
    undoMove();
    std::printf("%s %" PRIu64 "\n", formatMove(move), leaves);
    total += leaves;
  }
  std::printf("total %" PRIu64 "\n", total);
  return 0;
}
