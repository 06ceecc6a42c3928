// What the loops share about the engine's turn: the bound of the game record,
// and one think that yields the move to play.
#pragma once

#include "board/types.h"
#include "search/driver.h"
#include "search/limits.h"

// Whether a move may be made: it takes one undo record and the game-end
// report's trial move one more.
bool gameRecordHasRoom();

// The limits the console and xboard play at: set whole by st, sd and time
// (and DEFAULT_DEPTH at the console's start), kept from one think to the next.
extern SearchLimits playLimits;

// One think within limits, shown by reporter (null for none), at the playing
// level when one is set (search/level.h); the move the engine is to play, or 0.
// The root list is generated afresh after a think that leaves no move (the
// search leaves it reordered), and a think cut short by its clock before any
// root move was scored still yields the first legal root move.
Move thinkOfMove(const SearchLimits& limits, const SearchReporter* reporter);
