// The end of a game, found after every move made outside the search, and
// the result line that announces it.
#pragma once

// What the position's check found. The draws may be announced while the
// game goes on: play may continue after them.
enum class GameEnd { NONE, WHITE_MATES, BLACK_MATES, STALEMATE, REPETITION, FIFTY_MOVES };

// Whether the side to move is mated or stalemated, or the position stands for
// the fourth time, or the fifty-move count is full. Reads the root list
// (generated) and leaves the position and the list as they were.
GameEnd findGameEnd();

// The result line of end without its newline, as an xboard GUI expects it
// ("1-0 {White mates}"); "" for NONE.
const char* gameEndLine(GameEnd end);

// Prints the result line of the position, if any, and returns what it found.
GameEnd reportGameEnd();
