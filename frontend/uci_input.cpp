#include "frontend/uci_input.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>

#include "frontend/uci_info.h"
#include "search/limits.h"

namespace {

// The most the lines waiting for the main thread may hold, each counted with
// its bookkeeping: an interface sends a few short lines a move, and a flood
// sent during a long think must not take the machine's memory.
constexpr std::size_t MAX_QUEUED_BYTES = std::size_t{4} << 20;
constexpr std::size_t LINE_OVERHEAD_BYTES = 64;

// The reader's answer at the end of input.
constexpr int LINE_END = -1;

struct PendingLine {
  std::string text;
  std::uint64_t number;  // counts the lines read, from 1
  int kind;
};

// What the input thread and the main thread share, all guarded by inputLock.
// stopRequested (search/limits.h) is set under the same lock, so that the main
// thread, clearing it as a think begins, can see every stop already queued.
// The counts let a think begin without looking through the queue, so that
// each line costs the same however many wait behind it.
std::mutex inputLock;
std::condition_variable inputArrived;
std::deque<PendingLine> pendingLines;
std::uint64_t linesRead = 0;
std::uint64_t readyAnsweredThrough = 0;  // queued "isready" up to this line were answered
int queuedStops = 0;                     // "stop" lines in the queue
int queuedPonderhits = 0;                // "ponderhit" lines in the queue
int queuedReadies = 0;                   // "isready" lines in the queue not answered yet
int quitRead = 0;                        // "quit" came: no "go" queued before it is begun
int inputEnded = 0;                      // standard input has reached its end
int thinkRunning = 0;                    // a think is on, so the input thread answers "isready"
int thinkIsInfinite = 0;      // the think waits for "stop"; the end of input stops it too
std::size_t queuedBytes = 0;  // what pendingLines holds, by MAX_QUEUED_BYTES's count
int droppingLines = 0;        // the queue overflowed and has not emptied since

// The reader's line, read into a fixed buffer so that no line can take more
// memory than the bound; one byte more tells a line at the bound from a longer one.
char lineBuffer[MAX_LINE_BYTES + 2];

std::thread reader;
// No input thread runs: the main thread reads a line whenever it waits for one.
int readerInThisThread = 0;

// Reads one line into lineBuffer, without its newline; *length is its
// length. Returns LINE_END at the end of input, LINE_TOO_LONG for a line past the
// bound, whose rest is read and dropped, and LINE_COMMAND otherwise.
int readLineBounded(std::size_t* length) {
  std::cin.getline(lineBuffer, sizeof lineBuffer);
  const std::streamsize count = std::cin.gcount();
  if (std::cin.bad() || (std::cin.eof() && count == 0)) return LINE_END;
  if (std::cin.fail() && !std::cin.eof()) {
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return LINE_TOO_LONG;
  }
  // gcount counts the newline, which is not stored; a last line without one
  // ends the input instead.
  *length = static_cast<std::size_t>(count) - (std::cin.eof() ? 0 : 1);
  if (*length > MAX_LINE_BYTES) return LINE_TOO_LONG;
  return LINE_COMMAND;
}

// Hands one line that is not "quit" to the main thread, under inputLock:
// "isready" is answered at once during a think, "stop" and "ponderhit" reach
// into it, and a line past the queue's bound is dropped.
void queueLine(std::string_view line, std::string_view word, int kind) {
  if (word == "isready") {
    if (thinkRunning) {
      sendLine("readyok");
      return;
    }
    kind = LINE_READY;
    ++queuedReadies;
  } else if (word == "stop") {
    // A stop past the bound is not queued, but it still ends the think.
    stopRequested.store(1);
  } else if (word == "ponderhit") {
    // Released at once: the think under way takes on its limits.
    releasePonder();
  }
  const std::size_t bytes = line.size() + LINE_OVERHEAD_BYTES;
  if (queuedBytes + bytes > MAX_QUEUED_BYTES) {
    // An interface waiting for readyok would wait for ever.
    if (kind == LINE_READY) {
      --queuedReadies;
      sendLine("readyok");
    }
    if (!droppingLines)
      sendInfo("too much input is waiting to be carried out; lines are dropped until it is");
    droppingLines = 1;
    return;
  }
  if (word == "stop") {
    kind = LINE_STOP;
    ++queuedStops;
  }
  if (word == "ponderhit") {
    kind = LINE_PONDERHIT;
    ++queuedPonderhits;
  }
  queuedBytes += bytes;
  pendingLines.push_back(PendingLine{std::string(line), ++linesRead, kind});
  inputArrived.notify_one();
}

// Reads one line and queues it, or answers it at once; returns 0 once "quit"
// or the end of input has come. Only "stop" and "quit" reach into a running
// think, through stopRequested.
int readOneLine() {
  std::size_t length = 0;
  const int kind = readLineBounded(&length);
  if (kind == LINE_END) {
    std::lock_guard<std::mutex> guard(inputLock);
    inputEnded = 1;
    if (thinkRunning && thinkIsInfinite) stopRequested.store(1);
    inputArrived.notify_one();
    return 0;
  }
  // Of a line refused for its length only the first word is kept, and only
  // to tell whether it was meant to set the position; it is not obeyed.
  std::string_view line(lineBuffer, length);
  if (kind == LINE_TOO_LONG) line = firstWord(std::string_view(lineBuffer, MAX_ECHO_BYTES));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string_view word = kind == LINE_TOO_LONG ? std::string_view() : firstWord(line);
  std::lock_guard<std::mutex> guard(inputLock);
  if (word == "quit") {
    quitRead = 1;
    stopRequested.store(1);
    inputArrived.notify_one();
    return 0;
  }
  queueLine(line, word, kind);
  return 1;
}

// The input thread: reads until "quit" or the end of input.
void readInput() {
  while (readOneLine()) {
  }
}

// The queue as a fresh start has it, standard input readable again.
void resetInput() {
  std::lock_guard<std::mutex> guard(inputLock);
  pendingLines.clear();
  linesRead = 0;
  readyAnsweredThrough = 0;
  queuedStops = 0;
  queuedPonderhits = 0;
  queuedReadies = 0;
  quitRead = 0;
  inputEnded = 0;
  thinkRunning = 0;
  thinkIsInfinite = 0;
  queuedBytes = 0;
  droppingLines = 0;
  std::cin.clear();
}

}  // namespace

std::string_view firstWord(std::string_view line) {
  const std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return std::string_view();
  return line.substr(at, std::min(line.find_first_of(" \t", at), line.size()) - at);
}

void startInput() {
  resetInput();
  reader = std::thread(readInput);
}

void startInputInThisThread(int readAhead) {
  resetInput();
  if (readAhead) readInput();
  readerInThisThread = 1;
}

void finishInput() {
  if (readerInThisThread)
    readerInThisThread = 0;
  else
    reader.join();
}

int takeLine(std::string& line, int* kind) {
  std::unique_lock<std::mutex> guard(inputLock);
  for (;;) {
    while (readerInThisThread && pendingLines.empty() && !inputEnded && !quitRead) {
      guard.unlock();
      readOneLine();
      guard.lock();
    }
    inputArrived.wait(guard, [] { return !pendingLines.empty() || inputEnded || quitRead; });
    if (pendingLines.empty()) return 0;
    PendingLine next = std::move(pendingLines.front());
    pendingLines.pop_front();
    queuedBytes -= next.text.size() + LINE_OVERHEAD_BYTES;
    if (pendingLines.empty()) droppingLines = 0;
    if (quitRead && firstWord(next.text) == "go") continue;
    if (next.kind == LINE_STOP) --queuedStops;
    if (next.kind == LINE_PONDERHIT) --queuedPonderhits;
    if (next.kind == LINE_READY) {
      if (next.number <= readyAnsweredThrough) continue;
      --queuedReadies;
    }
    *kind = next.kind;
    line = std::move(next.text);
    return 1;
  }
}

void beginThink(int infinite) {
  std::lock_guard<std::mutex> guard(inputLock);
  stopRequested.store(queuedStops > 0 || quitRead ? 1 : 0);
  ponderReleased.store(queuedPonderhits > 0 ? 1 : 0);
  thinkRunning = 1;
  thinkIsInfinite = infinite;
  for (; queuedReadies > 0; --queuedReadies) sendLine("readyok");
  readyAnsweredThrough = linesRead;
  if (inputEnded && infinite) stopRequested.store(1);
}

void endThink() {
  std::lock_guard<std::mutex> guard(inputLock);
  thinkRunning = 0;
  thinkIsInfinite = 0;
}
