/*
 * Copies the position globals into a self-contained value, writes them back, and compares two such
 * values. The chess960 flag is not copied, though the castlings' move words depend on it, so take
 * and restore a snapshot under the same setting.
 */
#include "board/snapshot.h"

#include <cstring>

PositionSnapshot takeSnapshot() {
  PositionSnapshot s;
  std::memcpy(s.color, squareColor, sizeof s.color);
  std::memcpy(s.piece, squarePiece, sizeof s.piece);
  s.side = sideToMove;
  s.other = otherSide;
  s.rights = castleRights;
  s.enPassant = enPassantSquare;
  s.fifty = fiftyCount;
  s.ply = searchPly;
  s.undo = undoCount;
  s.castling = castlingRules;
  // The whole array is copied, not just the first undoCount records, so the cost is the same
  // however short the game is.
  std::memcpy(s.records, undoStack, sizeof s.records);
  return s;
}

void restoreSnapshot(const PositionSnapshot& s) {
  std::memcpy(squareColor, s.color, sizeof squareColor);
  std::memcpy(squarePiece, s.piece, sizeof squarePiece);
  sideToMove = s.side;
  otherSide = s.other;
  castleRights = s.rights;
  enPassantSquare = s.enPassant;
  fiftyCount = s.fifty;
  searchPly = s.ply;
  undoCount = s.undo;
  castlingRules = s.castling;
  std::memcpy(undoStack, s.records, sizeof undoStack);
}

bool operator==(const PositionSnapshot& a, const PositionSnapshot& b) {
  if (std::memcmp(a.color, b.color, sizeof a.color) != 0 ||
      std::memcmp(a.piece, b.piece, sizeof a.piece) != 0 || a.side != b.side ||
      a.other != b.other || a.rights != b.rights || a.enPassant != b.enPassant ||
      a.fifty != b.fifty || a.ply != b.ply || a.undo != b.undo)
    return false;
  // The rest of the castlings follows from these squares.
  for (int i = 0; i < 4; ++i) {
    const Castling& x = a.castling.castlings[i];
    const Castling& y = b.castling.castlings[i];
    // moveTo tells the two castling styles apart when king and rook squares agree: White's
    // king-side castling from e1 targets 62 (g1) in standard chess and 63 (h1) in Chess960.
    if (x.kingFrom != y.kingFrom || x.rookFrom != y.rookFrom || x.moveTo != y.moveTo) return false;
  }
  // The undo counts are already known to be equal, so a's length bounds both records.
  for (int i = 0; i < a.undo && i < UNDO_STACK_SIZE; ++i) {
    const UndoRecord& x = a.records[i];
    const UndoRecord& y = b.records[i];
    if (x.move != y.move || x.captured != y.captured || x.castleRights != y.castleRights ||
        x.enPassantSquare != y.enPassantSquare || x.fiftyCount != y.fiftyCount)
      return false;
  }
  return true;
}
