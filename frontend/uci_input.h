// The UCI program's input. A second thread reads standard input a line at a
// time, so that "stop", "quit" and "isready" are heard while the engine
// thinks, and queues every other line for the main thread, which alone
// touches the engine. A line longer than MAX_LINE_BYTES is refused whole;
// the lines waiting hold a bounded number of bytes, and beyond it they are
// dropped with one "info string".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A line longer than this is refused whole, and nothing of it is kept: the
// longest game the rules allow, every move listed, fits several times over.
inline constexpr std::size_t MAX_LINE_BYTES = 1 << 20;
// Of a word that is echoed back, at most this many bytes are shown.
inline constexpr std::size_t MAX_ECHO_BYTES = 64;

// What the reader learnt of a line; the main thread acts on the rest.
inline constexpr int LINE_COMMAND = 0;
inline constexpr int LINE_STOP = 1;       // "stop"
inline constexpr int LINE_READY = 2;      // "isready"
inline constexpr int LINE_TOO_LONG = 3;   // refused; its text is not kept
inline constexpr int LINE_PONDERHIT = 4;  // "ponderhit"

// The first blank-separated word of line; empty when there is none.
std::string_view firstWord(std::string_view line);

// Starts the input thread; once, before the first takeLine.
void startInput();

// Instead of the thread, for a fuzz target that runs the loop on one input
// after another: the calling thread reads a line whenever takeLine waits for
// one, and with readAhead the whole input first. Either start resets the
// queue to that of a fresh start.
void startInputInThisThread(int readAhead);

// Waits for the input thread, which has ended once takeLine returned 0 or
// after "quit".
void finishInput();

// The next line for the main thread, waiting for one; 0 once the queue is
// empty after "quit" or at the end of input. Behind a "quit" a queued "go" is
// dropped unseen: a think begun then would only be stopped at once, and a long
// backlog of them would keep the program from ending. A line refused for its
// length comes as LINE_TOO_LONG with only its first word.
int takeLine(std::string& line, int* kind);

// Lines queued behind "go" were read before the think began: a stop or a
// ponderhit among them must still reach it, and an isready must not wait for
// it. While a think runs, the input thread answers "isready" itself; the end
// of input stops an infinite or pondering think (infinite 1 for either).
void beginThink(int infinite);
void endThink();
