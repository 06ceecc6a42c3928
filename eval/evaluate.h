// Static evaluation: the score of the current position in hundredths of a
// pawn, from the point of view of the side to move, rebuilt at every call.
#pragma once

int evaluatePosition();
