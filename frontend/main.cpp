/*
 * Entry point of the console program: main prepares standard input, then passes the arguments,
 * usage text and console loop to runWithoutArguments, whose result is the exit status.
 */
#include "frontend/binary_input.h"
#include "frontend/command_line.h"
#include "frontend/console.h"

namespace {

const char USAGE[] =
    "usage: quorvex [--help | --version]\n"
    "Quorvex plays chess at the \"Quorvex> \" prompt on standard input and output.\n"
    "Type moves in coordinates (e2e4) and commands (go, off, st N, sd N, undo, new,\n"
    "quit); \"xboard\" switches to the xboard protocol, version 1, for chess GUIs.\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "The manual page is quorvex(6).\n";

}  // namespace

int main(int argc, char** argv) {
  // Must come before the call below, through which runConsole may start reading.
  readStandardInputAsBytes();
  return runWithoutArguments(argc, argv, "quorvex", USAGE, runConsole);
}
