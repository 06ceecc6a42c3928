// Attack detection, found forward: the attacking side's pieces are scanned and
// their rays walked until the asked square turns up.
#pragma once

// 1 when a piece of bySide attacks square (whatever stands on it), else 0.
int isSquareAttacked(int square, int bySide);

// 1 when the king of side is attacked, and also when side has no king.
int isInCheck(int side);
