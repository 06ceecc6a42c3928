#include "board/start960.h"

#include <cstdio>

namespace {

// Where the two knights go among the five squares the bishops and the queen
// leave, for each value of the numbering's last digit (0 to 9).
constexpr int knightPlaces[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                     {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

// Puts piece on the index-th square of rank still empty (index from 0).
void placeOnEmpty(char* rank, int index, char piece) {
  for (int file = 0; file < 8; ++file) {
    if (rank[file] != ' ') continue;
    if (index-- == 0) {
      rank[file] = piece;
      return;
    }
  }
}

}  // namespace

int chess960BackRank(int n, char* rank) {
  if (n < 0 || n >= CHESS960_POSITIONS) return 0;
  for (int file = 0; file < 8; ++file) rank[file] = ' ';
  rank[8] = '\0';
  // The light-squared bishop on b, d, f or h; the dark-squared one on a, c, e
  // or g; the queen on one of the six squares left; then the knights; the
  // rooks and the king, rook-king-rook, on the last three.
  const int lightBishop = 2 * (n % 4) + 1;
  rank[lightBishop] = 'B';
  n /= 4;
  const int darkBishop = 2 * (n % 4);
  rank[darkBishop] = 'B';
  n /= 4;
  placeOnEmpty(rank, n % 6, 'Q');
  n /= 6;
  // The knight further right first, so that both indices count among the
  // same five squares.
  placeOnEmpty(rank, knightPlaces[n][1], 'N');
  placeOnEmpty(rank, knightPlaces[n][0], 'N');
  placeOnEmpty(rank, 0, 'R');
  placeOnEmpty(rank, 0, 'K');
  placeOnEmpty(rank, 0, 'R');
  return 1;
}

int chess960StartFen(int n, char* text, int size) {
  char white[9];
  if (size <= 0 || !chess960BackRank(n, white)) return 0;
  char black[9];
  int queenSideRook = -1;
  int kingSideRook = -1;
  for (int file = 0; file < 8; ++file) {
    if (white[file] != 'R') continue;
    if (queenSideRook < 0)
      queenSideRook = file;
    else
      kingSideRook = file;
  }
  // Shredder-FEN's order: White's king-side rook, then its queen-side rook,
  // then Black's.
  const char rights[5] = {
      static_cast<char>('A' + kingSideRook), static_cast<char>('A' + queenSideRook),
      static_cast<char>('a' + kingSideRook), static_cast<char>('a' + queenSideRook), '\0'};
  for (int file = 0; file < 9; ++file)
    black[file] = file < 8 ? static_cast<char>(white[file] - 'A' + 'a') : '\0';
  std::snprintf(text, static_cast<std::size_t>(size), "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %s - 0 1",
                black, white, rights);
  return 1;
}
