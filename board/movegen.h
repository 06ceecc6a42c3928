// Pseudo-legal move generation into the current ply's range of moveStack,
// each entry scored for move ordering as it is written.
#pragma once

// Ordering counts for moves onto empty squares, [from][to]; cleared and raised
// by the search, read only here.
extern int historyScore[64][64];

// Replaces ply searchPly's list with every pseudo-legal move of sideToMove.
void generateMoves();

// The root list afresh (ply 0), as the front ends and tools need it after
// every move, take-back or set-up, before the typed-move rule or the game-end
// report reads it, and after a think, which leaves it reordered.
void generateRootMoves();

// Replaces ply searchPly's list with the captures, en-passant captures and
// promotions by a step: the moves the capture search looks at.
void generateCaptures();
