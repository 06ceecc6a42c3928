// The UCI program's report of a think: one "info depth ..." line per
// completed iteration.
#pragma once

#include "search/driver.h"

extern const SearchReporter uciInfoReporter;
