// Setting up a position from FEN text and writing one as FEN, for
// quorvex-uci, the page, the developer tools and the tests; the quorvex
// program itself never reads FEN.
#pragma once

// Sets the position from all six fields of fen; the castling field is read as
// the standard KQkq, or with chess960 on as Shredder-FEN (the rooks' files,
// A-H for White and a-h for Black) or X-FEN (KQkq for the outermost rook on
// that side of the king, a file letter for an inner one), mixed as they come.
// fiftyCount takes the halfmove clock, undoCount and searchPly become 0, and
// the root move list is left for the caller to generate. Returns 1 on success. On failure returns
// 0, leaves the position exactly as it was and writes a message naming the field and the fault into
// message (when it is not null).
int setPositionFromFen(const char* fen, char* message, int messageSize);

// The room writeFen needs at the most: 64 pieces' letters and 7 slashes, and
// the other fields at their longest ("w KQkq e3 9999 1").
inline constexpr int FEN_TEXT_SIZE = 96;

// Writes the position as the six fields of a FEN into text (room for size
// characters, FEN_TEXT_SIZE is always enough). The engine keeps no move
// number, so the sixth field is 1; setPositionFromFen reads the text back to
// the same position. With chess960 on, the castling rights are written in
// Shredder-FEN's file letters.
void writeFen(char* text, int size);

// writeFen with the castling rights in X-FEN's letters when chess960 is on:
// KQkq for an outermost rook, as standard chess writes them.
void writeXFen(char* text, int size);

// Whether the castling field of fen (its third field) holds a rook's file
// letter, which only Shredder-FEN and X-FEN write: the tools read such a
// FEN with chess960 on.
bool fenNamesCastlingFiles(const char* fen);
