// The console loop: the program's banner, prompt and commands.
#pragma once

#include "search/driver.h"

// The console's thinking table: a header, then one line per completed
// iteration with its depth, nodes, score and line. The developer tools print
// a think the same way.
extern const SearchReporter consoleReporter;

// Runs the whole program on standard input and output; returns the exit status.
int runConsole();
