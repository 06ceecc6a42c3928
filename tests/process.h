// Running the built programs from the tests: one way to start a program with
// given standard input and output, to run it on bytes and collect what it
// printed, and to learn how it ended. Standard error stays the test's own, so
// that a sanitizer report from the program shows in the test's log.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

// How long a program may stay silent before it is taken to hang and killed;
// no test comes anywhere near it.
inline constexpr int HANG_BOUND_MS = 60000;

struct ProgramRun {
  std::string output;
  int status = -1;  // the exit status, or -1 when the program did not exit by itself
};

// The words of a command line split at blanks, without any quoting.
inline std::vector<std::string> commandWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = text.find(' ', at);
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Starts program with the arguments, input and output as its standard input
// and output; every descriptor in closeInChild is closed in the child.
// Returns the process id, or -1.
inline pid_t startProgram(const char* program, const std::vector<std::string>& arguments, int input,
                          int output, std::initializer_list<int> closeInChild) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  for (int descriptor : closeInChild) posix_spawn_file_actions_addclose(&actions, descriptor);
  pid_t pid = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the program; its exit status, or -1 when it did not exit normally.
inline int waitForExit(pid_t pid) {
  int waitStatus = 0;
  if (pid < 0 || waitpid(pid, &waitStatus, 0) != pid || !WIFEXITED(waitStatus)) return -1;
  return WEXITSTATUS(waitStatus);
}

// Runs program with the arguments on input as its whole standard input, read
// from a file so that any byte may be in it, and collects all of its standard
// output. A program that hangs is killed, so that the test fails instead of
// stalling the suite.
inline ProgramRun runProgram(const char* program, const std::vector<std::string>& arguments,
                             const std::string& input = "") {
  ProgramRun run;
  char inputPath[] = "/tmp/quorvex-test-input-XXXXXX";
  const int inputFile = mkstemp(inputPath);
  if (inputFile < 0) return run;
  unlink(inputPath);
  const bool written =
      write(inputFile, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  int pipeEnds[2];
  if (!written || lseek(inputFile, 0, SEEK_SET) != 0 || pipe(pipeEnds) != 0) {
    close(inputFile);
    return run;
  }
  const pid_t pid = startProgram(program, arguments, inputFile, pipeEnds[1],
                                 {inputFile, pipeEnds[0], pipeEnds[1]});
  close(inputFile);
  close(pipeEnds[1]);
  for (;;) {
    pollfd waiting = {pipeEnds[0], POLLIN, 0};
    if (poll(&waiting, 1, HANG_BOUND_MS) <= 0) {
      if (pid > 0) kill(pid, SIGKILL);
      break;
    }
    char chunk[4096];
    const ssize_t count = read(pipeEnds[0], chunk, sizeof chunk);
    if (count <= 0) break;
    run.output.append(chunk, static_cast<std::size_t>(count));
  }
  close(pipeEnds[0]);
  run.status = waitForExit(pid);
  return run;
}
