// Setting up a position from FEN text and writing one as FEN, for
// quorvex-uci, the page, the developer tools and the tests; the quorvex
// program itself never reads FEN.
#pragma once

// Sets the position from all six fields of fen; fiftyCount takes the halfmove
// clock, undoCount and searchPly become 0, and the root move list is left for
// the caller to generate. Returns 1 on success. On failure returns 0, leaves
// the position exactly as it was and writes a message naming the field and
// the fault into message (when it is not null).
int setPositionFromFen(const char* fen, char* message, int messageSize);

// The room writeFen needs at the most: 64 pieces' letters and 7 slashes, and
// the other fields at their longest ("w KQkq e3 9999 1").
inline constexpr int FEN_TEXT_SIZE = 96;

// Writes the position as the six fields of a FEN into text (room for size
// characters, FEN_TEXT_SIZE is always enough). The engine keeps no move
// number, so the sixth field is 1; setPositionFromFen reads the text back to
// the same position.
void writeFen(char* text, int size);
