// The options quorvex-uci offers, announced after "uci" and set by
// "setoption": the playing level (UCI_LimitStrength, UCI_Elo) and the seed
// of its draws (Seed), which change nothing while UCI_LimitStrength is false;
// the lines of an analysis (MultiPV); the clock's margin (Move Overhead);
// Chess960's castling and FEN letters (UCI_Chess960);
// and those that standard configurations send, each honest about what it
// does: Ponder, Threads, Hash, Clear Hash, UCI_AnalyseMode, UCI_Opponent,
// UCI_EngineAbout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The "option name ..." lines, one per option, each ending in a newline.
std::string optionLines();

// Carries out "setoption name NAME [value VALUE]" given as its words. Returns
// what to say in an info string: "" when the option was set and there is
// nothing to say; a note when it was accepted without effect (Threads above
// 1, Hash, each said once per run); otherwise why it was not set, and nothing
// changed.
// Names are compared ignoring case, as interfaces differ in it.
std::string setOption(const std::vector<std::string_view>& words);

// Puts every option back to its default, with a seed taken from the clock.
void resetOptions();

// The lines each think shows (MultiPV), and the milliseconds each clock
// allocation leaves for the pipe and the interface (Move Overhead).
int multiPvOption();
int moveOverheadOption();
