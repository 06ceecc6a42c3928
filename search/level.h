// Playing levels below full strength, for people: the same search, given
// less of itself. A level bounds the depth and the nodes of a think, and then
// plays, by a seeded draw, one of the root moves that score within a margin
// of the best; the margin grows as the level falls. A rating between two
// levels plays each move at one of the two, the upper one on a share of the
// positions that grows in step with the rating, so that every rating in the
// range has a strength of its own. The lowest levels see only
// two or three plies and so also miss what lies deeper, as beginners do; none
// of them gives away a queen for nothing, for no margin reaches a queen's worth.
//
// While no level is set (levelLimited 0) nothing here runs: a think is the
// full search, node for node.
#pragma once

#include <cstdint>

#include "search/driver.h"

// One level: its rating, as measured (see the README), and its setting.
struct PlayingLevel {
  const char* name;
  int elo;
  int depth;           // iterations at most
  std::int64_t nodes;  // node budget of the search
  int marginCp;        // root moves within this of the best may be played
};

inline constexpr int LEVEL_COUNT = 5;
// Weakest first; the last is full strength, where no limit applies.
extern const PlayingLevel playingLevels[LEVEL_COUNT];

// The range a caller may ask for: the weakest level's rating to full strength's.
int lowestLevelElo();
int highestLevelElo();

// 1 while a level limits the engine; the rating asked for (within the range),
// the level at or below it, and the seed of the draws.
extern int levelLimited;
extern int levelElo;
extern int levelIndex;
extern std::uint64_t levelSeed;

// The strongest level whose rating does not exceed elo (the weakest one for
// any rating below it).
int levelForElo(int elo);

// Sets the level by rating, or lifts it (limited 0). A rating outside the
// range is taken as its nearer end.
void setPlayingLevel(int limited, int elo);

// The level the current position is played at: levelIndex, or the level above
// it on (levelElo - its rating) of every (the level above's rating - its
// rating) positions, by a draw of the seed and the position alone.
int levelForPosition();

// One think at the current level, in place of findBestMove and with the same
// result: the move to play in pvList[0][0]. The caller's limits (time,
// depth, nodes, root moves, a stop) bound it as they bound a full think; the
// level narrows its own copy of them and never the caller's, and shows one
// line whatever limits.multiPv asks. The draw depends on the seed and the
// position alone, so a game replays exactly from the same seed.
void findLevelMove(const SearchLimits& limits, const SearchReporter* reporter);
