// The quorvex-uci program driven through pipes as an interface drives it:
// commands are written as they come and the replies read back line by line,
// each read bounded so that a program that hangs fails its case instead of
// the suite.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine_fixture.h"
#include "tests/process.h"

// The info lines quorvex-uci sends about a think: an iteration's line
// ("multipv K" under MultiPV), a progress line (currmove while a root move is
// searched), the last line before bestmove (no score when the move played
// was never shown), and the one line of a mated or stalemated root.
#define UCI_MOVE "[a-h][1-8][a-h][1-8][nbrq]?"
inline const std::regex uciInfoLine(
    "info depth [0-9]+( seldepth [0-9]+)?( multipv [1-9][0-9]*)?"
    "( score (cp -?[0-9]+|mate -?[0-9]+)( lowerbound)?)?"
    "( time [0-9]+ nodes [0-9]+ nps [0-9]+)?"
    "( currmove " UCI_MOVE " currmovenumber [1-9][0-9]*)?( pv( " UCI_MOVE ")+)?");
inline const std::regex uciBestMoveLine("bestmove (0000|" UCI_MOVE "( ponder " UCI_MOVE ")?)");
#undef UCI_MOVE

// The lines as one text, each with its newline.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

inline std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The move of a bestmove line, without its ponder move.
inline std::string bestMoveOf(const std::string& line) {
  std::istringstream words(line);
  std::string word, move;
  words >> word >> move;
  return move;
}

class UciProgram {
 public:
  UciProgram() {
    std::signal(SIGPIPE, SIG_IGN);
    int toProgram[2], fromProgram[2];
    if (pipe(toProgram) != 0 || pipe(fromProgram) != 0) return;
    pid_ = startProgram(uciPath(), {}, toProgram[0], fromProgram[1],
                        {toProgram[0], toProgram[1], fromProgram[0], fromProgram[1]});
    close(toProgram[0]);
    close(fromProgram[1]);
    input_ = toProgram[1];
    output_ = fromProgram[0];
  }

  ~UciProgram() {
    closeInput();
    if (output_ >= 0) close(output_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }

  void send(const std::string& text) {
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  void closeInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // Stops reading, as an interface that has died: with SIGPIPE ignored, as
  // here, every later write of the program fails.
  void closeOutput() {
    if (output_ >= 0) close(output_);
    output_ = -1;
  }

  // The next whole line, or false when none came within boundMs.
  bool readLine(std::string& line, int boundMs = HANG_BOUND_MS) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
      const std::size_t newline = pending_.find('\n');
      if (newline != std::string::npos) {
        line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        if (crlfOutput() && !line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd waiting = {output_, POLLIN, 0};
      if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[4096];
      const ssize_t count = read(output_, chunk, sizeof chunk);
      if (count <= 0) return false;
      pending_.append(chunk, static_cast<std::size_t>(count));
    }
  }

  // Every line up to and including the first that begins with prefix; the
  // last line is empty when none came within boundMs.
  std::vector<std::string> linesThrough(const std::string& prefix, int boundMs = HANG_BOUND_MS) {
    std::vector<std::string> lines;
    std::string line;
    while (readLine(line, boundMs)) {
      lines.push_back(line);
      if (line.rfind(prefix, 0) == 0) return lines;
    }
    lines.push_back("");
    return lines;
  }

  // The exit status once the program has ended within boundMs, or -1.
  int exitStatus(int boundMs = HANG_BOUND_MS) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
};

// A case that drives a fresh program; the in-process legality checks read
// the engine, so the engine is reset too.
class UciProgramTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(program.started());
  }

  // One think after the setup lines; the lines through bestmove.
  std::vector<std::string> think(const std::string& setup, const std::string& go) {
    program.send(setup + "\n" + go + "\n");
    return program.linesThrough("bestmove");
  }

  // The replies to lines (each with its newline), through the "readyok" of
  // an isready sent after them.
  std::vector<std::string> replies(const std::string& lines) {
    program.send(lines + "isready\n");
    std::vector<std::string> said = program.linesThrough("readyok");
    said.pop_back();
    return said;
  }

  UciProgram program;
};
