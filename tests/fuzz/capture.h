// What a reader printed, for the fuzz targets that check its output: standard
// output and standard error are pointed at files in memory while it runs,
// and read back afterwards.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace capture_detail {

inline int openMemoryFile(const char* name) {
  const int fd = memfd_create(name, 0);
  if (fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  return fd;
}

inline std::string readBack(int fd) {
  std::string text;
  char chunk[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

}  // namespace capture_detail

// Runs action with standard output (and standard error, when err is not
// null) captured into out and err; returns what action returns.
template <typename Action>
int captureOutput(Action action, std::string& out, std::string* err) {
  using namespace capture_detail;
  std::fflush(stdout);
  std::fflush(stderr);
  const int outFile = openMemoryFile("quorvex-stdout");
  const int errFile = err != nullptr ? openMemoryFile("quorvex-stderr") : -1;
  const int savedOut = dup(STDOUT_FILENO);
  const int savedErr = err != nullptr ? dup(STDERR_FILENO) : -1;
  dup2(outFile, STDOUT_FILENO);
  if (err != nullptr) dup2(errFile, STDERR_FILENO);
  const int result = action();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  out = readBack(outFile);
  close(outFile);
  if (err != nullptr) {
    dup2(savedErr, STDERR_FILENO);
    close(savedErr);
    *err = readBack(errFile);
    close(errFile);
  }
  return result;
}
