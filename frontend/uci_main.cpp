/*
 * Prepares standard input, then passes the usage text and runUci to runWithoutArguments, whose
 * result becomes the exit status.
 */
#include "frontend/binary_input.h"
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
  // Comes before the next call, which is handed runUci and with it the reading of input.
  readStandardInputAsBytes();
  return runWithoutArguments(argc, argv, "quorvex-uci", USAGE, runUci);
}
