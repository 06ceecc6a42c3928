#include "tools/standard_move.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"

namespace {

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

}  // namespace

// Finds the one legal move of the root list that a move in standard algebraic
// notation names and makes it. Returns 0, with why set, when none or more
// than one does.
int playStandardMove(const char* written, const char** why) {
  char san[STANDARD_MOVE_SIZE];
  std::snprintf(san, sizeof san, "%s", written);
  int length = static_cast<int>(std::strlen(san));
  while (length > 0 && std::strchr("+#!?", san[length - 1]) != nullptr) san[--length] = '\0';
  generateRootMoves();
  int castleTo = -1;
  int piece = PAWN;
  int fromFile = -1;
  int fromRank = -1;
  int to = -1;
  int promotion = -1;
  if (std::strcmp(san, "O-O") == 0 || std::strcmp(san, "0-0") == 0) {
    castleTo = sideToMove == WHITE ? 62 : 6;
  } else if (std::strcmp(san, "O-O-O") == 0 || std::strcmp(san, "0-0-0") == 0) {
    castleTo = sideToMove == WHITE ? 58 : 2;
  } else {
    const char* rest = san;
    if (pieceOfLetter(*rest) >= 0) piece = pieceOfLetter(*rest++);
    char squares[STANDARD_MOVE_SIZE];
    int n = 0;
    for (; *rest != '\0' && *rest != '='; ++rest)
      if (*rest != 'x') squares[n++] = *rest;
    if (*rest == '=') {
      promotion = pieceOfLetter(rest[1]);
      if (promotion <= PAWN || promotion == KING || rest[2] != '\0') {
        *why = "a bad promotion";
        return 0;
      }
    }
    if (n < 2 || n > 4 || squares[n - 2] < 'a' || squares[n - 2] > 'h' || squares[n - 1] < '1' ||
        squares[n - 1] > '8') {
      *why = "not a move";
      return 0;
    }
    to = squareOf(squares[n - 2], squares[n - 1]);
    for (int i = 0; i + 2 < n; ++i) {
      if (squares[i] >= 'a' && squares[i] <= 'h') {
        fromFile = squares[i] - 'a';
      } else if (squares[i] >= '1' && squares[i] <= '8') {
        fromRank = 8 - (squares[i] - '0');
      } else {
        *why = "not a move";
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
  if (matches != 1) {
    *why = matches == 0 ? "not a legal move" : "ambiguous";
    return 0;
  }
  playMove(found);
  return 1;
}

namespace {

constexpr char PIECE_LETTERS[] = " NBRQK";

// 1 when the side to move has a legal move; the ply's list is used for it.
int sideToMoveCanMove() {
  generateMoves();
  for (int i = plyMoveStart[searchPly]; i < plyMoveStart[searchPly + 1]; ++i) {
    if (!playMove(moveStack[i].move)) continue;
    undoMove();
    return 1;
  }
  return 0;
}

}  // namespace

void formatStandardMove(Move move, char* text, int size) {
  const int from = moveFrom(move);
  const int to = moveTo(move);
  const int flags = moveFlags(move);
  const int piece = squarePiece[from];
  char word[STANDARD_MOVE_SIZE];
  int length = 0;
  if (flags & MOVE_CASTLE) {
    length = std::snprintf(word, sizeof word, "%s", to % 8 == 6 ? "O-O" : "O-O-O");
  } else {
    if (piece == PAWN) {
      if (flags & (MOVE_CAPTURE | MOVE_EN_PASSANT))
        word[length++] = static_cast<char>('a' + from % 8);
    } else {
      word[length++] = PIECE_LETTERS[piece];
      // Another piece of the kind that may go there names the file, else the
      // rank, else both.
      int others = 0;
      int sameFile = 0;
      int sameRank = 0;
      for (int i = 0; i < plyMoveStart[1]; ++i) {
        const Move other = moveStack[i].move;
        const int otherFrom = moveFrom(other);
        if (other == move || moveTo(other) != to || otherFrom == from ||
            squarePiece[otherFrom] != piece || !playMove(other))
          continue;
        undoMove();
        ++others;
        sameFile += otherFrom % 8 == from % 8;
        sameRank += otherFrom / 8 == from / 8;
      }
      if (others > 0 && sameFile == 0) {
        word[length++] = static_cast<char>('a' + from % 8);
      } else if (others > 0 && sameRank == 0) {
        word[length++] = static_cast<char>('8' - from / 8);
      } else if (others > 0) {
        word[length++] = static_cast<char>('a' + from % 8);
        word[length++] = static_cast<char>('8' - from / 8);
      }
    }
    if (flags & (MOVE_CAPTURE | MOVE_EN_PASSANT)) word[length++] = 'x';
    word[length++] = static_cast<char>('a' + to % 8);
    word[length++] = static_cast<char>('8' - to / 8);
    if (flags & MOVE_PROMOTION) {
      word[length++] = '=';
      word[length++] = PIECE_LETTERS[movePromotion(move)];
    }
    word[length] = '\0';
  }
  if (playMove(move)) {
    if (isInCheck(sideToMove)) {
      word[length++] = sideToMoveCanMove() ? '+' : '#';
      word[length] = '\0';
    }
    undoMove();
  }
  std::snprintf(text, static_cast<std::size_t>(size), "%s", word);
}
