// quorvex-tools: developer programs that link the engine library.
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/binary_input.h"
#include "frontend/command_line.h"
#include "tools/commands.h"

namespace {

// usage holds the bare line: usage() and helpText() both put two blanks before it and a newline
// after it.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

// The one list that dispatch, usage() and helpText() walk, so an entry added here is at once
// runnable and documented, in this order.
const Command commands[] = {
    {"perft", runPerftCommand, "perft DEPTH [--960] [FEN | N]"},
    {"divide", runDivideCommand, "divide DEPTH [--960] [FEN | N]"},
    {"eval", runEvalCommand, "eval [--960] [FEN | N]"},
    {"search", runSearchCommand, "search DEPTH [--960] [FEN | N]"},
    {"startpos960", runStartpos960Command, "startpos960 N"},
    {"bench", runBenchCommand, "bench [DEPTH]"},
    {"openings", runOpeningsCommand, "openings [FILE]"},
    {"analyse", runAnalyseCommand, "analyse FILE.pgn [DEPTH]"},
};

int usage() {
  std::fprintf(stderr, "usage: quorvex-tools COMMAND [ARGS]\n");
  for (const Command& c : commands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

// The answer to --help: the commands' usage lines and the two options.
std::string helpText() {
  std::string text = "usage: quorvex-tools COMMAND [ARGS]\n";
  for (const Command& c : commands) text += std::string("  ") + c.usage + "\n";
  text +=
      "  --help       print this text\n"
      "  --version    print the version\n"
      "A FEN may be one argument or its six words. --960 reads it with the Chess960\n"
      "rules (a FEN naming rook files turns them on by itself); N alone after --960\n"
      "is Chess960 start position N (0 to 959, 518 the standard one).\n"
      "The manual page is quorvex-tools(1).\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before dispatch because openings without a FILE reads standard input.
  readStandardInputAsBytes();
  if (argc < 2) return usage();
  // A match drops the program name and the command word: for "perft 5", run gets argc 1 and
  // argv[0] "5".
  for (const Command& c : commands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  // Reached when no command matched. A negative answer means the word is no standard option
  // either, and refuseWord supplies the exit status. The helpText() temporary lives until the call
  // returns, so its c_str() stays valid.
  const int answered = answerStandardOption(argc, argv, "quorvex-tools", helpText().c_str());
  return answered >= 0 ? answered : refuseWord("quorvex-tools", "command", argv[1]);
}
