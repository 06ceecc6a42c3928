#include "board/fen.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "board/attacks.h"
#include "board/position.h"
#include "board/snapshot.h"

namespace {

// A position being read, applied to the engine only once all of it is valid.
struct FenPosition {
  int color[64];
  int piece[64];
  int side;
  int rights;
  // The squares the castlings are described with: the kings' and the rooks'.
  int kings[2];
  int rooks[4];
  int enPassant;
  int halfmoves;
};

int fail(char* message, int size, const char* text) {
  if (message != nullptr && size > 0)
    std::snprintf(message, static_cast<std::size_t>(size), "%s", text);
  return 0;
}

// The next blank-separated field of text, whole however long, in field;
// returns the text after it, or null when there is none. A field is never cut
// short, so that trailing junk cannot slip past the check of its field.
const char* nextField(const char* text, std::string_view& field) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '\0') return nullptr;
  const char* start = text;
  while (*text != '\0' && *text != ' ' && *text != '\t') ++text;
  field = std::string_view(start, static_cast<std::size_t>(text - start));
  return text;
}

// One piece letter of a placement, put on the square at row and column;
// 0 with the reason when the letter names no piece or the rank is full.
int placePiece(char ch, int row, int column, FenPosition& pos, char* message, int size) {
  static constexpr char letters[] = "pnbrqk";
  const char lower = static_cast<char>(ch | 0x20);
  const char* found = std::strchr(letters, lower);
  if (found == nullptr) return fail(message, size, "placement: unknown piece letter");
  if (column > 7) return fail(message, size, "placement: a rank holds more than 8 squares");
  const int sq = row * 8 + column;
  pos.piece[sq] = static_cast<int>(found - letters);
  pos.color[sq] = (ch == lower) ? BLACK : WHITE;
  return 1;
}

// The ranks of a placement, rank 8 first, into pos: 0 with the reason when
// they are not 8 ranks of 8 squares or hold a letter that is no piece.
int readRanks(std::string_view field, FenPosition& pos, char* message, int size) {
  for (int sq = 0; sq < 64; ++sq) pos.color[sq] = pos.piece[sq] = EMPTY;
  int row = 0;
  int column = 0;
  for (const char ch : field) {
    if (ch == '/') {
      if (column != 8) return fail(message, size, "placement: a rank does not hold 8 squares");
      if (++row > 7) return fail(message, size, "placement: more than 8 ranks");
      column = 0;
    } else if (ch >= '1' && ch <= '8') {
      column += ch - '0';
      if (column > 8) return fail(message, size, "placement: a rank holds more than 8 squares");
    } else {
      if (!placePiece(ch, row, column, pos, message, size)) return 0;
      ++column;
    }
  }
  if (row != 7 || column != 8) return fail(message, size, "placement: not 8 ranks of 8 squares");
  return 1;
}

// What every placement must keep: one king a side, and no pawn on the first
// or the last rank.
int checkKingsAndPawns(const FenPosition& pos, char* message, int size) {
  int kings[2] = {0, 0};
  for (int sq = 0; sq < 64; ++sq) {
    if (pos.piece[sq] == KING) ++kings[pos.color[sq]];
    if (pos.piece[sq] == PAWN && (sq < A7 || sq >= A1))
      return fail(message, size, "placement: a pawn on the first or last rank");
  }
  if (kings[WHITE] != 1 || kings[BLACK] != 1)
    return fail(message, size, "placement: each side needs exactly one king");
  return 1;
}

int readPlacement(std::string_view field, FenPosition& pos, char* message, int size) {
  return readRanks(field, pos, message, size) && checkKingsAndPawns(pos, message, size);
}

// The bishops of side that only a promotion explains: a side starts with one
// bishop on each colour of square, so every other one on a colour is promoted.
int promotedBishops(const FenPosition& pos, int side) {
  int onColor[2] = {0, 0};
  for (int sq = 0; sq < 64; ++sq)
    if (pos.color[sq] == side && pos.piece[sq] == BISHOP) ++onColor[((sq >> 3) + sq) & 1];
  return (onColor[0] > 1 ? onColor[0] - 1 : 0) + (onColor[1] > 1 ? onColor[1] - 1 : 0);
}

// Material no game can reach: more than 16 pieces or 8 pawns a side, or more
// pieces beyond the initial set than promotions of the missing pawns explain.
// Besides being impossible, such a position could have more moves than any
// buffer sized for the legal maximum holds.
int checkMaterial(const FenPosition& pos, char* message, int size) {
  static constexpr int initialCount[6] = {8, 2, 2, 2, 1, 1};
  for (int side = WHITE; side <= BLACK; ++side) {
    int count[6] = {0, 0, 0, 0, 0, 0};
    for (int sq = 0; sq < 64; ++sq)
      if (pos.color[sq] == side) ++count[pos.piece[sq]];
    int pieces = 0;
    int promoted = promotedBishops(pos, side);
    for (int piece = PAWN; piece <= KING; ++piece) {
      pieces += count[piece];
      if (piece != PAWN && piece != BISHOP && count[piece] > initialCount[piece])
        promoted += count[piece] - initialCount[piece];
    }
    const char* name = side == WHITE ? "White" : "Black";
    char text[96];
    if (pieces > 16) {
      std::snprintf(text, sizeof text, "placement: %s has more than 16 pieces", name);
      return fail(message, size, text);
    }
    if (count[PAWN] > 8) {
      std::snprintf(text, sizeof text, "placement: %s has more than 8 pawns", name);
      return fail(message, size, text);
    }
    if (promoted > 8 - count[PAWN]) {
      std::snprintf(text, sizeof text,
                    "placement: %s has more promoted pieces than its missing pawns allow", name);
      return fail(message, size, text);
    }
  }
  return 1;
}

// The standard game's rights: the four letters KQkq, each needing its king
// and rook on their home squares.
int readStandardCastling(std::string_view field, FenPosition& pos, char* message, int size) {
  for (const char ch : field) {
    const Castling* right = nullptr;
    for (const Castling& castling : STANDARD_CASTLING_RULES.castlings)
      if (castling.letter == ch) right = &castling;
    if (right == nullptr) return fail(message, size, "castling: unknown letter");
    if (pos.rights & right->right) return fail(message, size, "castling: a right given twice");
    const int king = right->kingFrom;
    const int rook = right->rookFrom;
    const bool kingHome = pos.piece[king] == KING && pos.color[king] == right->side;
    const bool rookHome = pos.piece[rook] == ROOK && pos.color[rook] == right->side;
    if (!kingHome || !rookHome)
      return fail(message, size, "castling: a right whose king or rook is not on its home square");
    pos.rights |= right->right;
  }
  for (int side = WHITE; side <= BLACK; ++side) pos.kings[side] = STANDARD_KING_SQUARES[side];
  for (int i = 0; i < 4; ++i) pos.rooks[i] = STANDARD_ROOK_SQUARES[i];
  return 1;
}

bool isOwnRook(const FenPosition& pos, int sq, int side) {
  return pos.piece[sq] == ROOK && pos.color[sq] == side;
}

// The file of the outermost rook of side on its back rank beyond the king
// toward file a (step -1) or h (step 1), or -1 when there is none.
int outermostRook(const FenPosition& pos, int side, int kingFile, int step) {
  const int backRank = side == WHITE ? A1 : A8;
  for (int file = step > 0 ? 7 : 0; file != kingFile; file -= step)
    if (isOwnRook(pos, backRank + file, side)) return file;
  return -1;
}

// The king of side when it stands on its back rank, else -1.
int backRankKing(const FenPosition& pos, int side) {
  const int backRank = side == WHITE ? A1 : A8;
  for (int file = 0; file < 8; ++file)
    if (pos.piece[backRank + file] == KING && pos.color[backRank + file] == side)
      return backRank + file;
  return -1;
}

// The file of the rook that a castling letter of side names (upper: the
// letter in capitals), or -1 when no rook of side stands there.
int castlingRookFile(const FenPosition& pos, int side, int kingFile, char upper) {
  if (upper == 'K') return outermostRook(pos, side, kingFile, 1);
  if (upper == 'Q') return outermostRook(pos, side, kingFile, -1);
  const int file = upper - 'A';
  return isOwnRook(pos, (side == WHITE ? A1 : A8) + file, side) ? file : -1;
}

// The side a Chess960 castling letter is for, or -1 for no such letter.
int castlingLetterSide(char ch) {
  if ((ch >= 'A' && ch <= 'H') || ch == 'K' || ch == 'Q') return WHITE;
  if ((ch >= 'a' && ch <= 'h') || ch == 'k' || ch == 'q') return BLACK;
  return -1;
}

// Chess960's rights: Shredder-FEN's file letters (A-H for White, a-h for
// Black) name the rook, and X-FEN's KQkq the outermost rook on that side of
// the king; the king stands on its back rank between the two.
int readChess960Castling(std::string_view field, FenPosition& pos, char* message, int size) {
  for (int side = WHITE; side <= BLACK; ++side) {
    const int king = backRankKing(pos, side);
    pos.kings[side] = king >= 0 ? king : STANDARD_KING_SQUARES[side];
  }
  for (int i = 0; i < 4; ++i) pos.rooks[i] = STANDARD_ROOK_SQUARES[i];
  for (const char ch : field) {
    const int side = castlingLetterSide(ch);
    if (side < 0) return fail(message, size, "castling: unknown letter");
    const bool white = side == WHITE;
    const int backRank = side == WHITE ? A1 : A8;
    const int king = backRankKing(pos, side);
    if (king < 0)
      return fail(message, size, "castling: a right whose king is not on its back rank");
    const int kingFile = king - backRank;
    const int file =
        castlingRookFile(pos, side, kingFile, static_cast<char>(white ? ch : ch - 'a' + 'A'));
    if (file < 0)
      return fail(message, size, "castling: a right whose rook is not on the king's back rank");
    const int index = 2 * side + (file > kingFile ? 0 : 1);
    if (pos.rights & (1 << index)) return fail(message, size, "castling: a right given twice");
    pos.rights |= 1 << index;
    pos.rooks[index] = backRank + file;
  }
  return 1;
}

int readCastling(std::string_view field, FenPosition& pos, char* message, int size) {
  pos.rights = 0;
  if (field == "-") {
    for (int side = WHITE; side <= BLACK; ++side) pos.kings[side] = STANDARD_KING_SQUARES[side];
    for (int i = 0; i < 4; ++i) pos.rooks[i] = STANDARD_ROOK_SQUARES[i];
    return 1;
  }
  return chess960 ? readChess960Castling(field, pos, message, size)
                  : readStandardCastling(field, pos, message, size);
}

int readEnPassant(std::string_view field, FenPosition& pos, char* message, int size) {
  pos.enPassant = -1;
  if (field == "-") return 1;
  if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
    return fail(message, size, "en passant: not a square");
  const int sq = squareOfText(field[0], field[1]);
  // The square a pawn of the side not to move has just passed over.
  const int pawn = pos.side == WHITE ? sq + 8 : sq - 8;
  const int start = pos.side == WHITE ? sq - 8 : sq + 8;
  const int row = sq / 8;
  const bool rowOk = pos.side == WHITE ? row == 2 : row == 5;
  if (!rowOk || pos.color[sq] != EMPTY || pos.color[start] != EMPTY || pos.piece[pawn] != PAWN ||
      pos.color[pawn] != (pos.side ^ 1))
    return fail(message, size, "en passant: no double step can have produced this square");
  pos.enPassant = sq;
  return 1;
}

// The largest halfmove clock or fullmove number taken. Any count is legal,
// for a game need not end; this one leaves fiftyCount room for every move
// the undo stack can record without overflowing.
constexpr int MAX_COUNT = 999999999;

int readCount(std::string_view field, int min, int* value) {
  int n = 0;
  if (field.empty()) return 0;
  for (const char ch : field) {
    if (ch < '0' || ch > '9') return 0;
    if (n > (MAX_COUNT - (ch - '0')) / 10) return 0;
    n = n * 10 + (ch - '0');
  }
  if (n < min) return 0;
  *value = n;
  return 1;
}

}  // namespace

int setPositionFromFen(const char* fen, char* message, int messageSize) {
  if (fen == nullptr) return fail(message, messageSize, "no FEN given");
  std::string_view fields[7];
  int count = 0;
  const char* rest = fen;
  while (count < 7 && (rest = nextField(rest, fields[count])) != nullptr) ++count;
  if (count < 6) return fail(message, messageSize, "FEN needs six fields");
  if (count > 6) return fail(message, messageSize, "FEN has more than six fields");

  FenPosition pos;
  if (!readPlacement(fields[0], pos, message, messageSize)) return 0;
  if (!checkMaterial(pos, message, messageSize)) return 0;
  if (fields[1] == "w")
    pos.side = WHITE;
  else if (fields[1] == "b")
    pos.side = BLACK;
  else
    return fail(message, messageSize, "side to move: not w or b");
  if (!readCastling(fields[2], pos, message, messageSize)) return 0;
  if (!readEnPassant(fields[3], pos, message, messageSize)) return 0;
  if (!readCount(fields[4], 0, &pos.halfmoves))
    return fail(message, messageSize, "halfmove clock: not a number from 0 to 999999999");
  // A fullmove number of 0, which common tools write, reads as 1; the number
  // is checked but not kept.
  int fullmoves = 0;
  if (!readCount(fields[5], 0, &fullmoves))
    return fail(message, messageSize, "fullmove number: not a number from 0 to 999999999");

  // The check test reads the engine's board, so try the new one and put the
  // old one back when the side not to move turns out to be in check.
  const PositionSnapshot saved = takeSnapshot();
  std::memcpy(squareColor, pos.color, sizeof squareColor);
  std::memcpy(squarePiece, pos.piece, sizeof squarePiece);
  if (isInCheck(pos.side ^ 1)) {
    restoreSnapshot(saved);
    return fail(message, messageSize, "placement: the side not to move is in check");
  }
  sideToMove = pos.side;
  otherSide = pos.side ^ 1;
  castleRights = pos.rights;
  setCastlingSquares(pos.kings, pos.rooks);
  enPassantSquare = pos.enPassant;
  fiftyCount = pos.halfmoves;
  searchPly = 0;
  undoCount = 0;
  plyMoveStart[0] = 0;
  return 1;
}

namespace {

// The letter of a castling right: KQkq in standard chess; in Chess960 the
// rook's file (Shredder-FEN), or with xfen KQkq for the outermost rook and
// the file for an inner one (X-FEN).
char castlingLetter(const Castling& castling, bool xfen) {
  if (!chess960) return castling.letter;
  const int backRank = castling.side == WHITE ? A1 : A8;
  const int file = castling.rookFrom - backRank;
  const char fileLetter = static_cast<char>((castling.side == WHITE ? 'A' : 'a') + file);
  if (!xfen) return fileLetter;
  // Outward, away from the king.
  const int step = castling.rookFrom > castling.kingFrom ? 1 : -1;
  for (int f = file + step; f >= 0 && f < 8; f += step)
    if (squarePiece[backRank + f] == ROOK && squareColor[backRank + f] == castling.side)
      return fileLetter;
  return castling.letter;
}

void writeFenWith(char* text, int size, bool xfen) {
  static constexpr char letters[] = "PNBRQK";
  char fen[FEN_TEXT_SIZE];
  int length = 0;
  for (int row = 0; row < 8; ++row) {
    int empties = 0;
    for (int column = 0; column < 8; ++column) {
      const int sq = row * 8 + column;
      if (squarePiece[sq] == EMPTY) {
        ++empties;
        continue;
      }
      if (empties > 0) fen[length++] = static_cast<char>('0' + empties);
      empties = 0;
      const char letter = letters[squarePiece[sq]];
      fen[length++] = squareColor[sq] == WHITE ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    if (empties > 0) fen[length++] = static_cast<char>('0' + empties);
    if (row < 7) fen[length++] = '/';
  }
  fen[length++] = ' ';
  fen[length++] = sideToMove == WHITE ? 'w' : 'b';
  fen[length++] = ' ';
  const int rightsStart = length;
  for (const Castling& castling : castlingRules.castlings)
    if (castleRights & castling.right) fen[length++] = castlingLetter(castling, xfen);
  if (length == rightsStart) fen[length++] = '-';
  fen[length++] = ' ';
  if (enPassantSquare < 0) {
    fen[length++] = '-';
  } else {
    fen[length++] = static_cast<char>('a' + enPassantSquare % 8);
    fen[length++] = static_cast<char>('8' - enPassantSquare / 8);
  }
  std::snprintf(fen + length, sizeof fen - static_cast<std::size_t>(length), " %d 1", fiftyCount);
  if (size > 0) std::snprintf(text, static_cast<std::size_t>(size), "%s", fen);
}

}  // namespace

void writeFen(char* text, int size) { writeFenWith(text, size, false); }

void writeXFen(char* text, int size) { writeFenWith(text, size, true); }

bool fenNamesCastlingFiles(const char* fen) {
  if (fen == nullptr) return false;
  std::string_view field;
  const char* rest = fen;
  for (int i = 0; i < 3; ++i)
    if ((rest = nextField(rest, field)) == nullptr) return false;
  for (const char ch : field)
    if ((ch >= 'A' && ch <= 'H') || (ch >= 'a' && ch <= 'h')) return true;
  return false;
}
