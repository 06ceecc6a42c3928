// The FEN reader on arbitrary text: what must hold whether it takes the text
// or refuses it. Shared by the fuzz target and the test that replays its
// corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/legal.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "search/engine_state.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/think_check.h"

// The depth of the think on every position the reader takes.
inline constexpr int FEN_THINK_DEPTH = 3;

// The position as FEN text, the fullmove number 1.
inline std::string positionAsFen() {
  char fen[FEN_TEXT_SIZE];
  writeFen(fen, sizeof fen);
  return fen;
}

namespace fen_check_detail {

// A refusal's message must be one printable line that fits its buffer.
inline const char* checkMessage(const char* message, int size) {
  const std::size_t length = strnlen(message, static_cast<std::size_t>(size));
  if (length == static_cast<std::size_t>(size)) return "a refusal's message is not terminated";
  if (length == 0) return "a refusal has no message";
  for (std::size_t i = 0; i < length; ++i)
    if (message[i] < 0x20 || message[i] > 0x7e) return "a refusal's message is not printable";
  return nullptr;
}

// Material a game can reach: at most 16 pieces and 8 pawns a side, and no
// more pieces beyond the initial set than the missing pawns could have become.
inline const char* checkMaterial() {
  static constexpr int initialCount[6] = {8, 2, 2, 2, 1, 1};
  for (int side = WHITE; side <= BLACK; ++side) {
    int pieces = 0;
    int promoted = 0;
    for (int piece = PAWN; piece <= KING; ++piece) {
      const int count = harness_detail::countPieces(side, piece);
      pieces += count;
      if (piece != PAWN && count > initialCount[piece]) promoted += count - initialCount[piece];
    }
    const int pawns = harness_detail::countPieces(side, PAWN);
    if (pieces > 16 || pawns > 8 || promoted > 8 - pawns)
      return "a FEN was taken with material no game reaches";
  }
  return nullptr;
}

}  // namespace fen_check_detail

// Reads the bytes, up to the first NUL, as FEN text over a position reached
// by moves, with the standard or the Chess960 rules. A refusal must leave that position exactly and
// say why in a printable line; a position taken must be whole (harness.h), be written back as FEN
// that reads as the same position, take back every legal move without a trace and give a legal move
// to a think (think_check.h).
inline const char* checkFenInput(const std::uint8_t* data, std::size_t size) {
  using namespace fen_check_detail;
  resetEngineState();
  const std::string fen(reinterpret_cast<const char*>(data), size);
  // The Chess960 rules read a castling field that names a rook's file, as
  // the tools do, and every text of odd length, so that their reading of
  // KQkq is tried too; the rest are read as standard chess.
  const bool chess960Rules = fenNamesCastlingFiles(fen.c_str()) || size % 2 == 1;
  setChess960(chess960Rules ? 1 : 0);
  // A position that is not the reader's own start, so that a refusal which
  // set up anything at all shows.
  for (const char* move : {"e2e4", "c7c5", "g1f3"}) {
    generateRootMoves();
    playMove(findMove(move));
  }
  searchPly = 0;
  generateRootMoves();
  const PositionSnapshot before = takeSnapshot();

  // The message buffers are exactly as large as the reader is told, so that
  // the sanitizer sees a write past them; the small ones cut the message.
  int accepted = 0;
  for (const int size : {1, 7, 128}) {
    char* message = new char[static_cast<std::size_t>(size)];
    std::memset(message, 'x', static_cast<std::size_t>(size));
    const int taken = setPositionFromFen(fen.c_str(), message, size);
    const char* broken = nullptr;
    if (!taken) {
      if (!(takeSnapshot() == before)) broken = "a refused FEN changed the position";
      if (broken == nullptr && size == 128) broken = checkMessage(message, size);
      if (broken == nullptr && size < 128 &&
          strnlen(message, size) == static_cast<std::size_t>(size))
        broken = "a cut refusal's message is not terminated";
    }
    delete[] message;
    if (broken != nullptr) return broken;
    accepted = taken;
    if (accepted) break;
  }
  if (!accepted) {
    if (setPositionFromFen(fen.c_str(), nullptr, 0)) return "the reader took a FEN it had refused";
    return nullptr;
  }

  generateRootMoves();
  if (undoCount != 0 || searchPly != 0) return "a FEN left moves in the game record";
  if (const char* broken = findBrokenInvariant(0)) return broken;
  for (int side = WHITE; side <= BLACK; ++side)
    if (harness_detail::countPieces(side, KING) != 1) return "a FEN was taken without two kings";
  if (isInCheck(otherSide)) return "a FEN was taken with the side not to move in check";
  if (const char* broken = checkMaterial()) return broken;
  // No position of a game has more legal moves; the page's buffers count on
  // it no longer, but what the reader takes should not exceed it either.
  static Move legal[MOVE_STACK_SIZE];
  if (legalRootMoves(legal) > 218) return "a FEN was taken with more than 218 legal moves";

  const PositionSnapshot taken = takeSnapshot();
  const std::string written = positionAsFen();
  setupStartPosition();
  if (!setPositionFromFen(written.c_str(), nullptr, 0)) return "the FEN written back is refused";
  if (!(takeSnapshot() == taken)) return "the FEN written back reads as another position";
  if (chess960Rules) {
    restoreSnapshot(taken);
    char xfen[FEN_TEXT_SIZE];
    writeXFen(xfen, sizeof xfen);
    setupStartPosition();
    if (!setPositionFromFen(xfen, nullptr, 0)) return "the X-FEN written back is refused";
    if (!(takeSnapshot() == taken)) return "the X-FEN written back reads as another position";
  }

  generateRootMoves();
  if (const char* broken = checkMovesTakeBack()) return broken;
  return checkThink(FEN_THINK_DEPTH);
}
