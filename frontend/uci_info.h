// The UCI program's output: its lines to the interface, and its report of a
// think, one "info depth ..." line per completed iteration.
#pragma once

#include <string_view>

#include "search/driver.h"

// Sends one line, with its newline. Every line the interface waits for is
// flushed at once; each goes out whole in one call, so that lines of the two
// threads never interleave and a NUL in an echoed word cannot cut one short.
void sendLine(std::string_view text);

// Sends "info string " and text as one line.
void sendInfo(std::string_view text);

extern const SearchReporter uciInfoReporter;
