// quorvex-tools openings FILE: reads a PGN file of opening lines, checks each
// move against the engine's own move generation and prints one line per
// opening,
//   NUMBER <tab> PLIES <tab> MOVES IN COORDINATES <tab> NAME
// so that a match script can hand the lines to a GUI knowing they are legal.
// The first fault ends the run with one line on stderr and exit status 1.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/notation.h"
#include "tools/commands.h"

namespace {

struct Opening {
  std::string name;
  int firstLine = 0;
  std::vector<std::string> moves;  // as written, in standard algebraic notation
};

// PGN's move text without what is not a move: comments, variations, move
// numbers, annotation glyphs and the result.
void readMoveText(const std::string& text, std::vector<std::string>& moves) {
  std::string word;
  int comment = 0;
  int variation = 0;
  auto finishWord = [&]() {
    if (word.empty()) return;
    std::size_t at = 0;
    while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at]))) ++at;
    if (at > 0 && at < word.size() && word[at] == '.') {
      while (at < word.size() && word[at] == '.') ++at;
      word.erase(0, at);
    } else if (at == word.size() && word.find('.') == std::string::npos && !word.empty() &&
               std::isdigit(static_cast<unsigned char>(word[0]))) {
      word.clear();  // a bare move number without its dot
    }
    const int isResult = word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
    const int isNumberOnly = word.find_first_not_of('.') == std::string::npos;
    if (!word.empty() && !isResult && !isNumberOnly && word[0] != '$') moves.push_back(word);
    word.clear();
  };
  for (const char c : text) {
    if (comment) {
      if (c == '}') comment = 0;
      continue;
    }
    if (c == '{') {
      finishWord();
      comment = 1;
    } else if (c == '(') {
      finishWord();
      ++variation;
    } else if (c == ')') {
      finishWord();
      if (variation > 0) --variation;
    } else if (variation > 0) {
      continue;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      finishWord();
    } else {
      word += c;
    }
  }
  finishWord();
}

// Splits a PGN file into its games; a game's name is its Opening tag, else
// its Event tag. Returns 0 when the file cannot be read.
int readOpenings(const char* path, std::vector<Opening>& openings) {
  std::ifstream file(path);
  if (!file) return 0;
  std::string line;
  int lineNumber = 0;
  int inMoves = 0;
  std::string moveText;
  auto finishGame = [&]() {
    if (openings.empty()) return;
    readMoveText(moveText, openings.back().moves);
    moveText.clear();
  };
  while (std::getline(file, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '%' || line[start] == ';') continue;
    if (line[start] == '[') {
      if (inMoves || openings.empty()) {
        finishGame();
        openings.push_back(Opening{});
        openings.back().firstLine = lineNumber;
        inMoves = 0;
      }
      std::istringstream tag(line.substr(start + 1));
      std::string key;
      tag >> key;
      const std::size_t open = line.find('"');
      const std::size_t close = line.rfind('"');
      if (open != std::string::npos && close > open) {
        const std::string value = line.substr(open + 1, close - open - 1);
        Opening& current = openings.back();
        if (key == "Opening" || (key == "Event" && current.name.empty())) current.name = value;
      }
      continue;
    }
    if (openings.empty()) {
      openings.push_back(Opening{});
      openings.back().firstLine = lineNumber;
    }
    inMoves = 1;
    moveText += line;
    moveText += ' ';
  }
  finishGame();
  return 1;
}

int pieceOfLetter(char letter) {
  switch (letter) {
    case 'N':
      return KNIGHT;
    case 'B':
      return BISHOP;
    case 'R':
      return ROOK;
    case 'Q':
      return QUEEN;
    case 'K':
      return KING;
    default:
      return -1;
  }
}

int squareOf(char file, char rank) { return (file - 'a') + 8 * (8 - (rank - '0')); }

// Finds the one legal move of the root list that a move in standard algebraic
// notation names and makes it. Returns 0, with why set, when none or more
// than one does.
int playStandardMove(std::string text, std::string& why) {
  while (!text.empty() &&
         (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?'))
    text.pop_back();
  searchPly = 0;
  generateMoves();
  int castleTo = -1;
  int piece = PAWN;
  int fromFile = -1;
  int fromRank = -1;
  int to = -1;
  int promotion = -1;
  if (text == "O-O" || text == "0-0" || text == "O-O-O" || text == "0-0-0") {
    const int kingSide = text.size() == 3;
    castleTo = sideToMove == WHITE ? (kingSide ? 62 : 58) : (kingSide ? 6 : 2);
  } else {
    std::string rest = text;
    if (!rest.empty() && pieceOfLetter(rest[0]) >= 0) {
      piece = pieceOfLetter(rest[0]);
      rest.erase(0, 1);
    }
    const std::size_t equals = rest.find('=');
    if (equals != std::string::npos) {
      if (equals + 2 != rest.size() || pieceOfLetter(rest[equals + 1]) <= PAWN ||
          pieceOfLetter(rest[equals + 1]) == KING) {
        why = "a bad promotion";
        return 0;
      }
      promotion = pieceOfLetter(rest[equals + 1]);
      rest.erase(equals);
    }
    std::string squares;
    for (const char c : rest)
      if (c != 'x') squares += c;
    const std::size_t n = squares.size();
    if (n < 2 || n > 4 || squares[n - 2] < 'a' || squares[n - 2] > 'h' || squares[n - 1] < '1' ||
        squares[n - 1] > '8') {
      why = "not a move";
      return 0;
    }
    to = squareOf(squares[n - 2], squares[n - 1]);
    for (std::size_t i = 0; i + 2 < n; ++i) {
      if (squares[i] >= 'a' && squares[i] <= 'h') {
        fromFile = squares[i] - 'a';
      } else if (squares[i] >= '1' && squares[i] <= '8') {
        fromRank = 8 - (squares[i] - '0');
      } else {
        why = "not a move";
        return 0;
      }
    }
  }
  Move found = 0;
  int matches = 0;
  for (int i = 0; i < plyMoveStart[1]; ++i) {
    const Move move = moveStack[i].move;
    const int from = moveFrom(move);
    const int isCastle = (moveFlags(move) & MOVE_CASTLE) != 0;
    if (castleTo >= 0) {
      if (!isCastle || moveTo(move) != castleTo) continue;
    } else {
      if (isCastle || moveTo(move) != to || squarePiece[from] != piece) continue;
      if ((fromFile >= 0 && from % 8 != fromFile) || (fromRank >= 0 && from / 8 != fromRank))
        continue;
      const int promotes = (moveFlags(move) & MOVE_PROMOTION) != 0;
      if (promotes != (promotion >= 0)) continue;
      if (promotes && movePromotion(move) != promotion) continue;
    }
    if (!playMove(move)) continue;
    undoMove();
    found = move;
    ++matches;
  }
  if (matches == 0) {
    why = "not a legal move";
    return 0;
  }
  if (matches > 1) {
    why = "ambiguous";
    return 0;
  }
  playMove(found);
  return 1;
}

}  // namespace

int runOpeningsCommand(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: quorvex-tools openings FILE\n");
    return 2;
  }
  const char* path = argv[0];
  std::vector<Opening> openings;
  if (!readOpenings(path, openings)) {
    std::fprintf(stderr, "openings: cannot read '%s'\n", path);
    return 1;
  }
  std::vector<std::string> lines;
  for (std::size_t n = 0; n < openings.size(); ++n) {
    const Opening& opening = openings[n];
    const std::string label = "opening " + std::to_string(n + 1) + " (line " +
                              std::to_string(opening.firstLine) +
                              (opening.name.empty() ? "" : ", " + opening.name) + ")";
    if (opening.moves.empty()) {
      std::fprintf(stderr, "openings: %s: %s has no moves\n", path, label.c_str());
      return 1;
    }
    if (opening.moves.size() >= static_cast<std::size_t>(UNDO_STACK_SIZE)) {
      std::fprintf(stderr, "openings: %s: %s is too long\n", path, label.c_str());
      return 1;
    }
    setupStartPosition();
    std::string coordinates;
    for (std::size_t ply = 0; ply < opening.moves.size(); ++ply) {
      std::string why;
      if (!playStandardMove(opening.moves[ply], why)) {
        std::fprintf(stderr, "openings: %s: %s, ply %zu: '%s' is %s\n", path, label.c_str(),
                     ply + 1, opening.moves[ply].c_str(), why.c_str());
        return 1;
      }
      if (!coordinates.empty()) coordinates += ' ';
      coordinates += formatMove(undoStack[undoCount - 1].move);
    }
    std::string name = opening.name;
    for (char& c : name)
      if (c == '\t') c = ' ';
    lines.push_back(std::to_string(n + 1) + '\t' + std::to_string(opening.moves.size()) + '\t' +
                    coordinates + '\t' + name);
  }
  if (lines.empty()) {
    std::fprintf(stderr, "openings: %s: no openings in the file\n", path);
    return 1;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}
