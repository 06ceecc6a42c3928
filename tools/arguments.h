// Argument handling shared by the quorvex-tools commands.
#pragma once

#include "board/position.h"

// The deepest think a command runs: the search's per-ply tables end there,
// so a greater depth would search the same plies again and again.
inline constexpr int MAX_SEARCH_DEPTH = MAX_PLY - 1;

// Reads a whole decimal number from min to max into value; 1 on success.
int parseNumber(const char* text, int min, int max, int* value);

// Sets the position from the FEN made of args[0 .. count) joined by blanks
// (so a FEN may be passed as one argument or as its six words), or the start
// position when count is 0, and generates the root move list. A first word
// "--960" reads the rest with the Chess960 rules, and a number from 0 to 959
// after it names a Chess960 start position; a FEN whose castling field names
// a rook's file turns them on by itself. Prints the error to stderr and
// returns 0 on a bad FEN.
int setupPositionFromArguments(int count, char** args);

// The most words the position takes: "--960" and a FEN's six.
inline constexpr int MAX_POSITION_WORDS = 7;
