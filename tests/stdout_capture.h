// Runs engine code whose output goes to standard output, and returns what it
// printed: the file descriptor is pointed at a temporary file meanwhile.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

template <typename Action>
std::string captureStdout(Action action) {
  std::fflush(stdout);
  std::FILE* capture = std::tmpfile();
  if (capture == nullptr) {
    ADD_FAILURE() << "no temporary file";
    return "";
  }
  const int savedStdout = dup(fileno(stdout));
  dup2(fileno(capture), fileno(stdout));
  action();
  std::fflush(stdout);
  dup2(savedStdout, fileno(stdout));
  close(savedStdout);
  std::string text;
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}
