/*
 * Converts between written chess moves and the engine's own. Reading turns the word into a set of
 * wishes and compares them with each legal move, so the word itself needs no chess rules; exactly
 * one match is played. Writing builds the word from the board before the move, then makes the move
 * briefly to learn whether it checks or mates. Both directions work on the global position and its
 * root move list, which the reader generates itself and the writer expects to find ready.
 */
#include "tools/standard_move.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"

namespace {

// Indexed by piece constant, so the letters must keep the order of those constants; the blank
// fills the pawn's slot.
constexpr char PIECE_LETTERS[] = " NBRQK";

// Case matters: "Bxc3" is a bishop's move, while "bxc3" yields -1 here and stays a pawn's move
// from the b file.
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

int isFile(char c) { return c >= 'a' && c <= 'h'; }
int isRank(char c) { return c >= '1' && c <= '8'; }

// What a move word asks for: a castling (the king's target), or a piece to a
// square, perhaps from a file or rank, perhaps promoting.
struct Wanted {
  // -1 means the word did not ask for it; matches() then skips that test, except that a missing
  // promotion must also be missing in the move.
  int castleTo = -1;
  int piece = PAWN;
  int fromFile = -1;
  int fromRank = -1;
  int to = -1;
  int promotion = -1;
};

// The squares of a piece move ("Nbd7" -> "bd7"), its origin hints read into
// wanted; 0, with why set, when they do not make a move.
int readSquares(const char* squares, int n, Wanted* wanted, const char** why) {
  // The last two characters are the target; up to two before it are hints, as in "d7", "bd7" or
  // "b1d7".
  if (n < 2 || n > 4 || !isFile(squares[n - 2]) || !isRank(squares[n - 1])) {
    *why = "not a move";
    return 0;
  }
  wanted->to = squareOfText(squares[n - 2], squares[n - 1]);
  for (int i = 0; i + 2 < n; ++i) {
    if (isFile(squares[i])) {
      wanted->fromFile = squares[i] - 'a';
    } else if (isRank(squares[i])) {
      // Squares count from a8, row by row, so rank 8 is row 0 and rank 1 is row 7.
      wanted->fromRank = 8 - (squares[i] - '0');
    } else {
      *why = "not a move";
      return 0;
    }
  }
  return 1;
}

// Reads a move word, its check and annotation marks already cut off.
int readWanted(const char* san, Wanted* wanted, const char** why) {
  if (std::strcmp(san, "O-O") == 0 || std::strcmp(san, "0-0") == 0) {
    // 62 is g1 (row 7, file 6) and 6 is g8; the long castling below uses c1 and c8.
    wanted->castleTo = sideToMove == WHITE ? 62 : 6;
    return 1;
  }
  if (std::strcmp(san, "O-O-O") == 0 || std::strcmp(san, "0-0-0") == 0) {
    wanted->castleTo = sideToMove == WHITE ? 58 : 2;
    return 1;
  }
  const char* rest = san;
  if (pieceOfLetter(*rest) >= 0) wanted->piece = pieceOfLetter(*rest++);
  char squares[STANDARD_MOVE_SIZE];
  int n = 0;
  // Dropping the x turns "exd5" into "ed5", whose e becomes the file hint. The buffer suffices
  // because san has at most STANDARD_MOVE_SIZE - 1 characters.
  for (; *rest != '\0' && *rest != '='; ++rest)
    if (*rest != 'x') squares[n++] = *rest;
  if (*rest == '=') {
    wanted->promotion = pieceOfLetter(rest[1]);
    // A missing or unknown letter gives -1 and fails the first test, so rest[2] is not read past
    // the end of the word.
    if (wanted->promotion <= PAWN || wanted->promotion == KING || rest[2] != '\0') {
      *why = "a bad promotion";
      return 0;
    }
  }
  return readSquares(squares, n, wanted, why);
}

int matches(Move move, const Wanted& wanted) {
  const int from = moveFrom(move);
  const int isCastle = (moveFlags(move) & MOVE_CASTLE) != 0;
  if (wanted.castleTo >= 0) return isCastle && castlingOf(move).kingTo == wanted.castleTo;
  // Castlings are excluded, so a plain king move such as "Kg1" cannot select one.
  if (isCastle || moveTo(move) != wanted.to || squarePiece[from] != wanted.piece) return 0;
  if (wanted.fromFile >= 0 && from % 8 != wanted.fromFile) return 0;
  if (wanted.fromRank >= 0 && from / 8 != wanted.fromRank) return 0;
  const int promotes = (moveFlags(move) & MOVE_PROMOTION) != 0;
  // "e8" without a piece does not match a promotion, nor does "e4=Q" match an ordinary move.
  if (promotes != (wanted.promotion >= 0)) return 0;
  return !promotes || movePromotion(move) == wanted.promotion;
}

// Where a piece move comes from, when another piece of the kind could go to
// the same square: the file if that tells them apart, else the rank, else
// both. Returns the characters written.
int writeOrigin(Move move, char* word) {
  const int from = moveFrom(move);
  int others = 0;
  int sameFile = 0;
  int sameRank = 0;
  Move moves[MAX_LEGAL_MOVES];
  // Legal moves alone are compared, so a pinned piece that cannot reach the square causes no
  // origin hint.
  const int count = legalMoves(moves);
  for (int i = 0; i < count; ++i) {
    const int otherFrom = moveFrom(moves[i]);
    if (moveTo(moves[i]) != moveTo(move) || otherFrom == from ||
        squarePiece[otherFrom] != squarePiece[from])
      continue;
    ++others;
    sameFile += otherFrom % 8 == from % 8;
    sameRank += otherFrom / 8 == from / 8;
  }
  const char file = static_cast<char>('a' + from % 8);
  const char rank = static_cast<char>('8' - from / 8);
  if (others == 0) return 0;
  // Knights on b1 and f3 bound for d2 differ in file: "Nbd2". Rooks on a1 and a5 bound for a3
  // share it, so the rank decides: "R1a3".
  if (sameFile == 0) {
    word[0] = file;
    return 1;
  }
  if (sameRank == 0) {
    word[0] = rank;
    return 1;
  }
  // With queens on e4, h4 and h1 all able to reach e1, the one on h4 shares a rank with one and a
  // file with another: "Qh4e1".
  word[0] = file;
  word[1] = rank;
  return 2;
}

// The move without its check mark.
int writeMoveWord(Move move, char* word) {
  const int from = moveFrom(move);
  const int to = moveTo(move);
  const int flags = moveFlags(move);
  if (flags & MOVE_CASTLE)
    return std::snprintf(word, STANDARD_MOVE_SIZE, "%s",
                         castlingOf(move).kingTo % 8 == 6 ? "O-O" : "O-O-O");
  const int captures = (flags & (MOVE_CAPTURE | MOVE_EN_PASSANT)) != 0;
  int length = 0;
  if (squarePiece[from] == PAWN) {
    // A capturing pawn names its file even when no other pawn could take, as in "exd5".
    if (captures) word[length++] = static_cast<char>('a' + from % 8);
  } else {
    word[length++] = PIECE_LETTERS[squarePiece[from]];
    length += writeOrigin(move, word + length);
  }
  if (captures) word[length++] = 'x';
  word[length++] = static_cast<char>('a' + to % 8);
  word[length++] = static_cast<char>('8' - to / 8);
  if (flags & MOVE_PROMOTION) {
    word[length++] = '=';
    word[length++] = PIECE_LETTERS[movePromotion(move)];
  }
  word[length] = '\0';
  return length;
}

}  // namespace

int playStandardMove(const char* written, const char** why) {
  char san[STANDARD_MOVE_SIZE];
  std::snprintf(san, sizeof san, "%s", written);
  int length = static_cast<int>(std::strlen(san));
  while (length > 0 && std::strchr("+#!?", san[length - 1]) != nullptr) san[--length] = '\0';
  // legalMoves() below works from the root list, so it must be fresh for the current position.
  generateRootMoves();
  Wanted wanted;
  if (!readWanted(san, &wanted, why)) return 0;
  Move moves[MAX_LEGAL_MOVES];
  const int legal = legalMoves(moves);
  Move found = 0;
  int count = 0;
  for (int i = 0; i < legal; ++i) {
    if (!matches(moves[i], wanted)) continue;
    found = moves[i];
    ++count;
  }
  // Two matches mean the origin hints were too weak; nothing has been played yet, so the position
  // is unchanged.
  if (count != 1) {
    *why = count == 0 ? "not a legal move" : "ambiguous";
    return 0;
  }
  playMove(found);
  return 1;
}

void formatStandardMove(Move move, char* text, int size) {
  char word[STANDARD_MOVE_SIZE + 1];
  // Must precede playMove: the word depends on the piece still standing on its origin square and
  // on the rival moves of this position.
  int length = writeMoveWord(move, word);
  if (playMove(move)) {
    // After playMove, sideToMove is the opponent, whose check and replies decide the mark. word
    // has one extra byte for it.
    if (isInCheck(sideToMove)) {
      word[length++] = hasLegalMove() ? '+' : '#';
      word[length] = '\0';
    }
    undoMove();
  }
  std::snprintf(text, static_cast<std::size_t>(size), "%s", word);
}
