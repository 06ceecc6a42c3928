// Standard output of the programs. A write that fails means that nobody reads
// it any more (the interface has gone, its pipe closed with SIGPIPE ignored):
// the program then ends at once rather than think on for no one.
#pragma once

#include <cstddef>

// Flushes standard output; ends the program when that fails.
void flushOutput();

// Writes length bytes of text in one call and flushes; ends the program when
// either fails.
void writeOutput(const char* text, std::size_t length);
