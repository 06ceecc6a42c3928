// The 960 start positions of Chess960 in Scharnagl's numbering: 518 is the
// standard game's, 0 is BBQNNRKR.
#pragma once

inline constexpr int CHESS960_POSITIONS = 960;

// The back rank of start position n (0 to 959) as eight piece letters, White's
// (uppercase), into rank (room for 9 characters). Returns 0, writing
// nothing, for any other n.
int chess960BackRank(int n, char* rank);

// The FEN of start position n with the castling rights in Shredder-FEN's file
// letters ("... w HAha - 0 1" for 518), into text (FEN_TEXT_SIZE is enough).
// Returns 0, writing nothing, for an n outside 0 to 959.
int chess960StartFen(int n, char* text, int size);
