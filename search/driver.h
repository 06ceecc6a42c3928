// One think of the engine: iterative deepening under a depth and time limit,
// leaving the move to play in pvList[0][0] (0 for none).
#pragma once

extern int timeLimit;   // milliseconds allowed for one think
extern int depthLimit;  // depth of the last iteration

inline constexpr int OUTPUT_NONE = 0;
inline constexpr int OUTPUT_CONSOLE = 1;
inline constexpr int OUTPUT_XBOARD = 2;
inline constexpr int OUTPUT_UCI = 3;

void findBestMove(int outputMode);
