// Static evaluation: the score of the current position in hundredths of a
// pawn, from the point of view of the side to move, rebuilt at every call.
#pragma once

// No static score lies beyond this bound, the edge of the search's mate
// range (a root score beyond 9000 is a mate): a material lead alone never
// reads as a mate, and every score up to the edge stays exactly what the
// pieces and squares make it, so the bound changes only the scores that
// would otherwise be taken for mates. search/alphabeta.h holds the two equal.
inline constexpr int STATIC_SCORE_LIMIT = 9000;

int evaluatePosition();
