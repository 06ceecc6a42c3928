// How many times the current position has occurred since the last capture or
// pawn move, found from the from and to squares of the recorded moves alone.
#pragma once

int countRepetitions();
