// The xboard (protocol version 1) loop, entered from the console's "xboard".
#pragma once

#include "search/driver.h"

// xboard's thinking output after "post": depth, score, centiseconds, nodes
// and the line of each completed iteration.
extern const SearchReporter xboardPostReporter;

void runXboardMode();
