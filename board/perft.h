// Perft: the number of leaves of the legal move tree to a given depth, found
// through the engine's own generator and make/undo. The standard proof that
// the rules are right; tools and tests use it, the engine itself does not.
#pragma once

#include <cstdint>

// Counts from the current position; searchPly + depth must stay below 32.
std::uint64_t perft(int depth);
