// Runs the whole program in this process on arbitrary bytes as its standard
// input, and checks what must hold of the engine's state whatever was typed.
// The fuzz targets and the suite that replays their corpora share it, so that
// a finding replays in the normal tests exactly as the fuzzer saw it.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "frontend/console.h"
#include "search/clock.h"
#include "search/limits.h"

// The words of a line, split at blanks (any number of them).
inline std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> found;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(line.find(' ', at), line.size());
    found.push_back(line.substr(at, end - at));
    at = end;
  }
  return found;
}

// Every think stops at its first clock poll past this many nodes, whatever
// limits the input sets, so that one input costs milliseconds.
inline constexpr std::int64_t FUZZ_NODE_BUDGET = 2000;

// What the xboard target types before its input.
inline constexpr const char* XBOARD_PREFIX = "xboard\n";

// A RAM-backed folder when there is one: the input file is written once per
// run.
inline const char* scratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  if (folder != nullptr && folder[0] != '\0') return folder;
  if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return "/tmp";
}

// Makes prefix followed by data the program's standard input. The file is
// unlinked at once: the open stream keeps it alive, and nothing is left behind.
inline void feedStandardInput(const char* prefix, const std::uint8_t* data, std::size_t size) {
  char path[512];
  std::snprintf(path, sizeof path, "%s/quorvex-input-XXXXXX", scratchFolder());
  const int fd = mkstemp(path);
  if (fd < 0) {
    std::perror("mkstemp");
    std::abort();
  }
  const std::size_t prefixLength = std::strlen(prefix);
  if (write(fd, prefix, prefixLength) != static_cast<ssize_t>(prefixLength) ||
      (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size))) {
    std::perror("write");
    std::abort();
  }
  close(fd);
  if (std::freopen(path, "rb", stdin) == nullptr) {
    std::perror("freopen");
    std::abort();
  }
  unlink(path);
}

// One whole run of the program on the bytes, with every think held to the
// node budget. Returns the program's exit status.
inline int runProgramOnBytes(const char* prefix, const std::uint8_t* data, std::size_t size) {
  feedStandardInput(prefix, data, size);
  thinkNodeCeiling = FUZZ_NODE_BUDGET;
  const int status = runConsole();
  thinkNodeCeiling = INT64_MAX;
  std::fflush(stdout);
  return status;
}

// The xboard colour commands hand the move to a side without a move being
// made, so that side may capture the king that stands in check. Without them
// every position comes from legal moves alone. The test errs on the safe side:
// any occurrence of the words counts.
inline int mayHaveUsedColourCommands(const std::uint8_t* data, std::size_t size) {
  const char* words[] = {"white", "black"};
  for (const char* word : words) {
    const std::uint8_t* end = data + size;
    const std::uint8_t* found =
        std::search(data, end, word, word + std::strlen(word),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    if (found != end) return 1;
  }
  return 0;
}

namespace harness_detail {

inline int countPieces(int side, int piece) {
  int count = 0;
  for (int s = 0; s < 64; ++s) count += squareColor[s] == side && squarePiece[s] == piece;
  return count;
}

// A castling right may stand only while the king and that rook are still on
// their start squares.
inline int castleRightsMatchBoard() {
  for (const Castling& c : castlingRules.castlings) {
    if ((castleRights & c.right) == 0) continue;
    if (squareColor[c.kingFrom] != c.side || squarePiece[c.kingFrom] != KING) return 0;
    if (squareColor[c.rookFrom] != c.side || squarePiece[c.rookFrom] != ROOK) return 0;
  }
  return 1;
}

// The root list the loops read must be the moves of the position on the
// board: compared as sorted words with a list generated afresh.
inline int rootListIsCurrent() {
  static Move kept[MOVE_STACK_SIZE];
  static Move fresh[MOVE_STACK_SIZE];
  const int keptCount = plyMoveStart[1];
  if (plyMoveStart[0] != 0 || keptCount < 0 || keptCount > MOVE_STACK_SIZE) return 0;
  for (int i = 0; i < keptCount; ++i) kept[i] = moveStack[i].move;
  generateMoves();
  const int freshCount = plyMoveStart[1];
  for (int i = 0; i < freshCount; ++i) fresh[i] = moveStack[i].move;
  if (freshCount != keptCount) return 0;
  std::sort(kept, kept + keptCount);
  std::sort(fresh, fresh + freshCount);
  return std::equal(kept, kept + keptCount, fresh);
}

// Without the colour commands the game record begins at the start position.
// Playing its moves again there, each one found in the list of its position
// and accepted by playMove, must give the very state the run left: so no
// illegal move was ever played, and no think or take-back left a trace.
inline const char* replayRecordFromStart() {
  static Move moves[UNDO_STACK_SIZE];
  const PositionSnapshot left = takeSnapshot();
  const int count = undoCount;
  for (int i = 0; i < count; ++i) moves[i] = undoStack[i].move;
  setupStartPosition();
  for (int i = 0; i < count; ++i) {
    searchPly = 0;
    generateMoves();
    int listed = 0;
    for (int j = 0; j < plyMoveStart[1]; ++j) listed |= moveStack[j].move == moves[i];
    if (!listed || !playMove(moves[i])) return "the game record holds a move that is not legal";
  }
  searchPly = 0;
  generateMoves();
  if (!(takeSnapshot() == left)) return "the game record does not replay to the position";
  // And back again: every take-back must lead to the start position exactly.
  while (undoCount > 0) undoMove();
  searchPly = 0;
  for (int s = 0; s < 64; ++s)
    if (squareColor[s] != startColor[s] || squarePiece[s] != startPiece[s])
      return "taking back the game record does not restore the start position";
  if (sideToMove != WHITE || castleRights != ALL_CASTLE_RIGHTS || enPassantSquare != -1 ||
      fiftyCount != 0)
    return "taking back the game record does not restore the start state";
  return nullptr;
}

}  // namespace harness_detail

// The first broken invariant of the state a run left, or nullptr. With
// legalPlayOnly (no colour command was typed) the position must also be one
// that legal moves reach from the start position: both kings on the board,
// the side that just moved not in check, and a game record that replays to
// it. That last test plays the game again and takes it back, so the state is
// spent afterwards.
inline const char* findBrokenInvariant(int legalPlayOnly) {
  using namespace harness_detail;
  for (int s = 0; s < 64; ++s) {
    if (squareColor[s] != WHITE && squareColor[s] != BLACK && squareColor[s] != EMPTY)
      return "squareColor holds a code that is no colour";
    if (squarePiece[s] < PAWN || squarePiece[s] > EMPTY) return "squarePiece holds no piece code";
    if ((squareColor[s] == EMPTY) != (squarePiece[s] == EMPTY))
      return "squareColor and squarePiece disagree on an empty square";
  }
  for (int s = 0; s < 8; ++s) {
    if (squarePiece[s] == PAWN || squarePiece[A1 + s] == PAWN)
      return "a pawn stands on the first or last rank";
  }
  if (sideToMove != WHITE && sideToMove != BLACK) return "sideToMove is no side";
  if (otherSide != (sideToMove ^ 1)) return "otherSide is not sideToMove ^ 1";
  if (searchPly != 0) return "searchPly is not 0 between moves";
  if (undoCount < 0 || undoCount > UNDO_STACK_SIZE - 1) return "undoCount is outside 0..399";
  if (castleRights < 0 || castleRights > ALL_CASTLE_RIGHTS) return "castleRights is no 4-bit mask";
  if (!castleRightsMatchBoard()) return "a castling right outlived its king or rook";
  if (enPassantSquare != -1 &&
      (enPassantSquare < 0 || enPassantSquare > 63 || squareColor[enPassantSquare] != EMPTY ||
       (enPassantSquare / 8 != 2 && enPassantSquare / 8 != 5)))
    return "enPassantSquare is no empty square of the third or sixth rank";
  if (fiftyCount < 0) return "fiftyCount is negative";
  for (int side = WHITE; side <= BLACK; ++side) {
    const int kings = countPieces(side, KING);
    if (kings > 1) return "a side has more than one king";
    if (legalPlayOnly && kings != 1) return "a king left the board in legal play";
  }
  if (legalPlayOnly && isInCheck(otherSide)) return "the side that just moved stands in check";
  if (!rootListIsCurrent()) return "the root move list is not that of the position";
  if (legalPlayOnly && fiftyCount > undoCount) return "fiftyCount exceeds the moves played";
  if (legalPlayOnly) return replayRecordFromStart();
  return nullptr;
}
