// Setting up a position from FEN text, for quorvex-uci, the page, the
// developer tools and the tests; the quorvex program itself never reads FEN.
#pragma once

// Sets the position from all six fields of fen; fiftyCount takes the halfmove
// clock, undoCount and searchPly become 0, and the root move list is left for
// the caller to generate. Returns 1 on success. On failure returns 0, leaves
// the position exactly as it was and writes a message naming the field and
// the fault into message (when it is not null).
int setPositionFromFen(const char* fen, char* message, int messageSize);
