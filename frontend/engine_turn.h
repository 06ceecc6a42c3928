// What both loops share about the engine's turn: the limits, the bound of the
// game record, and one think that yields the move to play.
#pragma once

#include "board/types.h"
#include "search/driver.h"

// 2^25 ms, about nine hours: in practice no limit, so the depth limit binds.
inline constexpr int NO_TIME_LIMIT = 33554432;
// The depth limit of a think bounded by time: the search's per-ply tables
// hold 32 plies.
inline constexpr int FULL_DEPTH = 32;

// 1 while a move may be made: it takes one undo record and the game-end
// report's trial move one more.
int gameRecordHasRoom();

// One think, shown by reporter (null for none); the move the engine is to play, or 0.
// The root list is generated afresh after a think that leaves no move (the
// search leaves it reordered), and a think cut short by its clock before any
// root move was scored still yields the first legal root move.
Move thinkOfMove(const SearchReporter* reporter);
