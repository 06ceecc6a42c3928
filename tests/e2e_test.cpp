// End-to-end transcripts: each tests/e2e/NAME.in is fed to the quorvex program
// as its standard input, and the whole standard output must equal
// tests/e2e/NAME.out byte for byte, with exit status 0.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/test_helpers.h"

namespace {

const std::filesystem::path caseFolder = std::filesystem::path(QUORVEX_TEST_DATA) / ".." / "e2e";

// Every NAME that has both NAME.in and NAME.out, sorted so that the order of
// the cases does not depend on the file system.
std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(caseFolder)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != ".in") continue;
    std::filesystem::path expected = path;
    expected.replace_extension(".out");
    if (std::filesystem::exists(expected)) names.push_back(path.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A wrong folder path must not pass as an empty suite.
TEST(E2eFolder, HoldsCases) { EXPECT_FALSE(caseNames().empty()) << caseFolder; }

class Transcript : public testing::TestWithParam<std::string> {};

// label: exact
TEST_P(Transcript, OutputMatchesByteForByte) {
  ProgramRun run = runProgram(quorvexPath(), {}, readFile(caseFolder / (GetParam() + ".in")));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, readFile(caseFolder / (GetParam() + ".out")));
}

// Input typed on Windows, or saved there, ends its lines in CR LF; the program
// reads it as it reads plain LF, and its output stays byte for byte the same.
// label: exact
TEST_P(Transcript, InputWithCrLfLineEndsGivesTheSameOutput) {
  std::string input;
  for (const char c : readFile(caseFolder / (GetParam() + ".in"))) {
    if (c == '\n') input += '\r';
    input += c;
  }
  ProgramRun run = runProgram(quorvexPath(), {}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, readFile(caseFolder / (GetParam() + ".out")));
}

INSTANTIATE_TEST_SUITE_P(E2e, Transcript, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// The thinking lines of xboard_time_saturates, whose clock of 2 centiseconds
// and whose clock saturated from a huge negative number each leave a think
// of no time, cut at the first clock poll whatever the machine's speed. The
// transcript itself shows the moves; here the lines are compared without
// their elapsed-time column, which reads 2 instead of 0 on a loaded machine.
// label: exact
TEST(E2eThinking, NoTimeThinkIsCutAtTheFirstPollOnAnyMachine) {
  std::string input = readFile(caseFolder / "xboard_time_saturates.in");
  ASSERT_EQ(input.rfind("xboard\n", 0), 0u);
  input.insert(std::string("xboard\n").size(), "post\n");
  const ProgramRun run = runProgram(quorvexPath(), {}, input);
  EXPECT_EQ(run.status, 0);
  const std::regex elapsed("^([0-9]+ -?[0-9]+ )[0-9]+( .*)$");
  std::string lines;
  for (const std::string& line : splitLines(run.output)) {
    if (line.empty() ||
        (!std::isdigit(static_cast<unsigned char>(line[0])) && line.rfind("move ", 0) != 0))
      continue;
    lines += std::regex_replace(line, elapsed, "$1-$2") + "\n";
  }
  const std::string think = "1 0 - 23 d7d5\n2 -35 - 116 d7d5 b1c3\nmove d7d5\n";
  EXPECT_EQ(lines, think + think);
}

// Reads from the program until output has grown to the length of expected,
// waiting at most a generous time for each piece so that a missing flush
// fails the test instead of hanging it.
void readUpTo(int descriptor, std::string& output, const std::string& expected) {
  // A CR at the end may be half of a CR LF still on its way.
  while (output.size() < expected.size() || (!output.empty() && output.back() == '\r')) {
    pollfd waiting = {descriptor, POLLIN, 0};
    if (poll(&waiting, 1, HANG_BOUND_MS) <= 0) break;
    char chunk[4096];
    ssize_t count = read(descriptor, chunk, sizeof chunk);
    if (count <= 0) break;
    output.append(chunk, count);
    normaliseLineEnds(output);
  }
}

// A peer at the other end of a pipe waits for the prompt or the result line
// before it sends more, so both must arrive before the program reads again:
// the prompt has no newline, and the xboard result lines no flush of their own.
TEST(E2eDialogue, OutputArrivesBeforeTheProgramWaitsForInput) {
  std::signal(SIGPIPE, SIG_IGN);
  int toProgram[2], fromProgram[2];
  ASSERT_EQ(pipe(toProgram), 0);
  ASSERT_EQ(pipe(fromProgram), 0);
  pid_t pid = startProgram(quorvexPath(), {}, toProgram[0], fromProgram[1],
                           {toProgram[0], toProgram[1], fromProgram[0], fromProgram[1]});
  close(toProgram[0]);
  close(fromProgram[1]);
  ASSERT_GT(pid, 0);

  const std::string banner =
      "\n\nQuorvex Computer Chess Complete Project\n\nVersion 0.1g 27/10/02\n\n"
      "Written by the Quorvex developers\n\n";
  const struct {
    const char* input;
    const char* output;
  } steps[] = {
      {"", "Quorvex> "},
      {"e2e4\n", "Quorvex> "},
      {"xboard\n", "\n"},
      {"f2f3\ne7e5\ng2g4\nd8h4\n", "0-1 {Black mates}\n"},
  };
  std::string expected = banner;
  std::string output;
  for (const auto& step : steps) {
    std::string input = step.input;
    ASSERT_EQ(write(toProgram[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    expected += step.output;
    readUpTo(fromProgram[0], output, expected);
    ASSERT_EQ(output, expected) << "after sending \"" << input << "\"";
  }
  close(toProgram[1]);
  readUpTo(fromProgram[0], output, expected + "?");
  EXPECT_EQ(output, expected);
  close(fromProgram[0]);
  EXPECT_EQ(waitForExit(pid), 0);
}

}  // namespace
