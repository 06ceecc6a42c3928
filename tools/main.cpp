// quorvex-tools: developer programs that link the engine library.
#include <cstdio>
#include <cstring>

#include "frontend/command_line.h"
#include "tools/commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Command commands[] = {
    {"perft", runPerftCommand, "perft DEPTH [FEN]"},
    {"divide", runDivideCommand, "divide DEPTH [FEN]"},
    {"eval", runEvalCommand, "eval [FEN]"},
    {"search", runSearchCommand, "search DEPTH [FEN]"},
    {"bench", runBenchCommand, "bench [DEPTH]"},
    {"openings", runOpeningsCommand, "openings < FILE"},
    {"analyse", runAnalyseCommand, "analyse FILE.pgn [DEPTH]"},
};

int usage() {
  std::fprintf(stderr, "usage: quorvex-tools COMMAND [ARGS]\n");
  for (const Command& c : commands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

// Written into a fixed buffer: a std::string built here would make the tools
// export one of its functions, which every run's start-up then pays to look
// up, perft and bench included.
const char* helpText() {
  static char text[1024];
  int length = std::snprintf(text, sizeof text, "usage: quorvex-tools COMMAND [ARGS]\n");
  for (const Command& c : commands)
    length += std::snprintf(text + length, sizeof text - length, "  %s\n", c.usage);
  std::snprintf(text + length, sizeof text - length,
                "  --help       print this text\n"
                "  --version    print the version\n"
                "A FEN may be one argument or its six words. The manual page is "
                "quorvex-tools(1).\n");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  for (const Command& c : commands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  const int answered = answerStandardOption(argc, argv, "quorvex-tools", helpText());
  return answered >= 0 ? answered : refuseWord("quorvex-tools", "command", argv[1]);
}
