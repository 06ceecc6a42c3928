// End-to-end transcripts: each tests/e2e/NAME.in is fed to the quorvex program
// as its standard input, and the whole standard output must equal
// tests/e2e/NAME.out byte for byte, with exit status 0.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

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

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct ProgramRun {
  std::string output;
  int status = -1;  // the exit status, or -1 when the program did not exit
};

// Runs the program with standard input read from the file, collecting its
// standard output through a pipe.
ProgramRun runQuorvex(const std::filesystem::path& input) {
  ProgramRun run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return run;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  char program[] = QUORVEX_BIN;
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);

  char chunk[4096];
  ssize_t count = 0;
  while ((count = read(pipeEnds[0], chunk, sizeof chunk)) > 0) run.output.append(chunk, count);
  close(pipeEnds[0]);

  int waitStatus = 0;
  if (spawned == 0 && waitpid(pid, &waitStatus, 0) == pid && WIFEXITED(waitStatus)) {
    run.status = WEXITSTATUS(waitStatus);
  }
  return run;
}

// A wrong folder path must not pass as an empty suite.
TEST(E2eFolder, HoldsCases) { EXPECT_FALSE(caseNames().empty()) << caseFolder; }

class Transcript : public testing::TestWithParam<std::string> {};

TEST_P(Transcript, OutputMatchesByteForByte) {
  ProgramRun run = runQuorvex(caseFolder / (GetParam() + ".in"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, readFile(caseFolder / (GetParam() + ".out")));
}

INSTANTIATE_TEST_SUITE_P(E2e, Transcript, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
