// Reading coordinate move notation (the typed-move rule), shared by the front
// ends; writing it is formatMove, beside the move word in board/move.h.
#pragma once

#include "board/types.h"

inline constexpr int LETTERS_UPPERCASE = 1;  // the console's promotion letters
inline constexpr int LETTERS_LOWERCASE = 0;  // the xboard loop's

// Finds the move that text names in the root list (searchPly 0, generated) and
// makes it. Returns 1 when the move was made, 0 when the text is refused.
int playTypedMove(const char* text, int letterCase);
