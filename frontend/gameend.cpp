#include "frontend/gameend.h"

#include <cstdio>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/position.h"
#include "board/repetition.h"

// Mate and stalemate come first, since a side without a move has no draw to
// claim; the repetition line stands for exactly the fourth occurrence of a
// position.
GameEnd findGameEnd() {
  if (!hasLegalMove()) {
    if (!isInCheck(sideToMove)) return GameEnd::STALEMATE;
    return sideToMove == WHITE ? GameEnd::BLACK_MATES : GameEnd::WHITE_MATES;
  }
  if (countRepetitions() == 3) return GameEnd::REPETITION;
  if (fiftyCount >= FIFTY_MOVE_PLIES) return GameEnd::FIFTY_MOVES;
  return GameEnd::NONE;
}

const char* gameEndLine(GameEnd end) {
  switch (end) {
    case GameEnd::WHITE_MATES:
      return "1-0 {White mates}";
    case GameEnd::BLACK_MATES:
      return "0-1 {Black mates}";
    case GameEnd::STALEMATE:
      return "1/2-1/2 {Stalemate}";
    case GameEnd::REPETITION:
      return "1/2-1/2 {Draw by repetition}";
    case GameEnd::FIFTY_MOVES:
      return "1/2-1/2 {Draw by fifty move rule}";
    case GameEnd::NONE:
      break;
  }
  return "";
}

GameEnd reportGameEnd() {
  const GameEnd end = findGameEnd();
  if (end != GameEnd::NONE) std::printf("%s\n", gameEndLine(end));
  return end;
}
