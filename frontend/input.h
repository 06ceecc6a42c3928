// Reading standard input, shared by the console and xboard loops.
//
// Standard input is one buffered C stream: the console reads tokens and integers from it, and the
// xboard loop goes on reading lines from the very same stream, beginning with the rest of the line
// on which "xboard" was typed. Every read first flushes standard output, so that a prompt or a
// result line never waits in a buffer while the program waits for its peer.
#pragma once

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

// Whether line, as readLine left it in a buffer of size characters, is only
// the first piece of a longer line: the buffer is full and no newline ends it.
int lineWasCut(const char* line, int size);

// Reads and drops the rest of a line whose first piece readLine returned, up
// to and including its newline. Returns 1 when the rest held a character
// other than white space; then, if word is empty, the rest's first word is
// put into it, at most size - 1 characters.
int dropRestOfLine(char* word, int size);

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
