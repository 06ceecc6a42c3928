// The options quorvex-uci offers, announced after "uci" and set by
// "setoption": the playing level (UCI_LimitStrength, UCI_Elo) and the seed
// of its draws (Seed). They change nothing while UCI_LimitStrength is false.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The "option name ..." lines, one per option, each ending in a newline.
std::string optionLines();

// Carries out "setoption name NAME [value VALUE]" given as its words. Returns
// "" when the option was set; otherwise why it was not, and nothing changed.
// Names are compared ignoring case, as interfaces differ in it.
std::string setOption(const std::vector<std::string_view>& words);

// Puts every option back to its default, with a seed taken from the clock.
void resetOptions();
