#include "frontend/command_line.h"

#include <cstdio>
#include <cstring>

// The build passes the project's version; one number for all three programs.
#ifndef QUORVEX_VERSION
#error "QUORVEX_VERSION is set by the build"
#endif

const char* programVersion() { return QUORVEX_VERSION; }

int answerStandardOption(int argc, char** argv, const char* program, const char* usage) {
  if (argc != 2) return -1;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", program, programVersion());
    return 0;
  }
  return -1;
}

namespace {

// The argument as typed, but with control characters shown as '?', so that
// the refusal stays one line whatever was passed.
void printArgument(const char* argument) {
  for (const char* c = argument; *c != '\0'; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    std::fputc(byte < 0x20 || byte == 0x7f ? '?' : byte, stderr);
  }
}

}  // namespace

int refuseWord(const char* program, const char* kind, const char* word) {
  std::fprintf(stderr, "%s: unknown %s '", program, kind);
  printArgument(word);
  std::fprintf(stderr, "'; try '%s --help'\n", program);
  return 2;
}

int refuseArguments(int argc, char** argv, const char* program) {
  if (argc == 2) return refuseWord(program, "argument", argv[1]);
  std::fprintf(stderr, "%s: too many arguments; try '%s --help'\n", program, program);
  return 2;
}

int runWithoutArguments(int argc, char** argv, const char* program, const char* usage,
                        int (*run)()) {
  if (argc <= 1) return run();
  const int answered = answerStandardOption(argc, argv, program, usage);
  return answered >= 0 ? answered : refuseArguments(argc, argv, program);
}
