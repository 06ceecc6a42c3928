// Static evaluation: the score of the current position in hundredths of a
// pawn, from the point of view of the side to move, rebuilt at every call.
#pragma once

// No static score lies beyond this bound, well inside the search's mate
// scores (beyond 9000): a material lead alone never reads as a mate.
inline constexpr int STATIC_SCORE_LIMIT = 8000;

int evaluatePosition();
