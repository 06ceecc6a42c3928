#include "frontend/command_line.h"
#include "frontend/uci.h"

namespace {

const char USAGE[] =
    "usage: quorvex-uci [--help | --version]\n"
    "The Quorvex chess engine for GUIs that speak UCI, on standard input and output.\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "The manual page is quorvex-uci(6).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return runUci();
  const int answered = answerStandardOption(argc, argv, "quorvex-uci", USAGE);
  return answered >= 0 ? answered : refuseArguments(argc, argv, "quorvex-uci");
}
