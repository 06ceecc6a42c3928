// Shared setup for the board tests: a position from FEN with its root list.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "tests/test_helpers.h"

// The root list as "e2e4:flags:score" words, in list order.
inline std::vector<std::string> rootList() {
  std::vector<std::string> list;
  for (int i = plyMoveStart[searchPly]; i < plyMoveStart[searchPly + 1]; ++i) {
    list.push_back(std::string(formatMove(moveStack[i].move)) + ":" +
                   std::to_string(moveFlags(moveStack[i].move)) + ":" +
                   std::to_string(moveStack[i].score));
  }
  return list;
}

// The move named by its coordinate text in the current list, legal or not
// (board/legal.h's findMove finds only legal ones).
inline Move listedMove(const char* text) {
  for (int i = plyMoveStart[searchPly]; i < plyMoveStart[searchPly + 1]; ++i)
    if (std::strcmp(formatMove(moveStack[i].move), text) == 0) return moveStack[i].move;
  return 0;
}

// Plays a line of moves given as blank-separated coordinate texts, each of
// which must be in the list and legal.
inline void playLine(const char* line) {
  std::string text(line);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    searchPly = 0;
    const Move move = findMove(word.c_str());
    ASSERT_NE(move, 0u) << word << " is not a legal move";
    ASSERT_EQ(playMove(move), 1) << word << " is refused";
  }
  searchPly = 0;
  generateMoves();
}
