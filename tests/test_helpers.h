// Small helpers that tests of every kind share: the start position, text
// split into lines or repeated, a file's bytes, a position set up from FEN,
// and the knight shuffle that repeats the start position.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/notation.h"

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The lines of text without their newlines; a last line without one counts.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

inline std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// The whole file, bytes as they are; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Sets up fen, which must be accepted, and generates its root list.
inline void loadPosition(const char* fen) {
  char message[200] = "";
  ASSERT_EQ(setPositionFromFen(fen, message, sizeof message), 1) << fen << ": " << message;
  searchPly = 0;
  generateMoves();
}

// Knights out and back, g1f3 g8f6 f3g1 f6g8: legal from the start position,
// it brings the start position back every four half-moves without a capture
// or a pawn move.
inline const char* const KNIGHT_SHUFFLE[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};

// The shuffle's half-move with number n, counted from 1.
inline const char* knightShuffleMove(int n) { return KNIGHT_SHUFFLE[(n - 1) % 4]; }

// The first plies half-moves of the shuffle.
inline std::vector<std::string> knightShuffle(int plies) {
  std::vector<std::string> moves;
  for (int n = 1; n <= plies; ++n) moves.push_back(knightShuffleMove(n));
  return moves;
}

// Whether move, in coordinates with a lowercase promotion letter, is legal
// after the start position and the moves, decided by the engine library in
// this process; the engine is left in the position reached.
inline bool isLegalAfter(const std::vector<std::string>& moves, const std::string& move) {
  setupStartPosition();
  for (const std::string& played : moves) {
    searchPly = 0;
    generateMoves();
    if (!playTypedMove(played.c_str(), LETTERS_LOWERCASE)) return false;
  }
  searchPly = 0;
  generateMoves();
  return playTypedMove(move.c_str(), LETTERS_LOWERCASE) == 1;
}
