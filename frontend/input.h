// What the console and xboard loops share: reading standard input, and the
// engine's turn with the bounds of the game record.
//
// Standard input is one buffered C stream: the console reads tokens and integers from it, and the
// xboard loop goes on reading lines from the very same stream, beginning with the rest of the line
// on which "xboard" was typed. Every read first flushes standard output, so that a prompt or a
// result line never waits in a buffer while the program waits for its peer.
#pragma once

#include "board/types.h"

// Room for the longest token or line piece that is read (255) and its NUL.
inline constexpr int INPUT_BUFFER_SIZE = 256;

// Reads one whitespace-delimited token as scanf("%s") would: white space,
// newlines included, is skipped and the delimiter after the token is left in
// the stream. At most size - 1 characters are kept; the rest of a longer token
// is read and dropped. Returns 0 when input ends before a token begins.
int readToken(char* buffer, int size);

// Reads one integer as scanf("%d") would: white space skipped, an optional
// sign, digits. A sign with no digit after it is consumed; any other text that
// is not a number stays in the stream. Values beyond the 32-bit range
// saturate. Returns 1 with *value set, or 0 with *value untouched.
int readInteger(int* value);

// Reads one line as fgets would: at most size - 1 characters, the newline
// included when it fits, so a longer line comes in pieces. Returns 0 at the
// end of input.
int readLine(char* buffer, int size);

// Copies the first whitespace-delimited word of text into word, at most
// size - 1 characters. Returns 0 when text holds no word.
int scanWord(const char* text, char* word, int size);

// Reads "command %d" from the start of line as sscanf would: line must begin
// with command itself, then optional white space and the integer, saturated
// to the 32-bit range. Returns 1 with *value set, or 0 with *value untouched.
int scanCommandInteger(const char* line, const char* command, int* value);

// value * factor, held to the 32-bit range: limits typed as seconds or
// centiseconds become milliseconds without overflow.
int saturatingProduct(int value, int factor);

// 2^25 ms, about nine hours: in practice no limit, so the depth limit binds.
inline constexpr int NO_TIME_LIMIT = 33554432;
// The depth limit of a think bounded by time: the search's per-ply tables
// hold 32 plies.
inline constexpr int FULL_DEPTH = 32;

// 1 while a move may be made: it takes one undo record and the game-end
// report's trial move one more.
int gameRecordHasRoom();

// One think with the given output mode; the move the engine is to play, or 0.
// The root list is generated afresh after a think that leaves no move (the
// search leaves it reordered), and a think cut short by its clock before any
// root move was scored still yields the first legal root move.
Move thinkOfMove(int outputMode);
