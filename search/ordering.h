// Move ordering: the principal-variation bonus and best-first selection.
#pragma once

// 1 while the search still walks down the previous iteration's line.
extern int followingPv;

// Gives the move that row 0 of pvList plays at this ply a bonus of 10,000,000,
// and clears followingPv when the move is not in this node's list.
void boostPvMove();

// Brings the best-scored entry of moveStack[index .. end of this ply's list)
// to index; among equal scores the lowest position wins.
void selectNextMove(int index);
