#include "frontend/uci_options.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>

#include "search/level.h"

namespace {

// A seed of 0 asks for one from the clock, which is also the default.
constexpr int MAX_SEED = 2147483647;

int limitStrength = 0;
int requestedElo = 0;

// UCI_Elo's default: the middle level, for a GUI that sets UCI_LimitStrength
// alone.
int defaultElo() { return playingLevels[LEVEL_COUNT / 2].elo; }

std::uint64_t clockSeed() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A whole decimal number in [low, high]; 0 for any other text.
int readInteger(std::string_view text, int low, int high, int* value) {
  int parsed = 0;
  const char* end = text.data() + text.size();
  const auto [rest, fault] = std::from_chars(text.data(), end, parsed);
  if (text.empty() || fault != std::errc() || rest != end || parsed < low || parsed > high)
    return 0;
  *value = parsed;
  return 1;
}

// The name and the value of a setoption line: each may hold blanks, so the
// name runs up to the word "value" and the value to the end.
void splitSetOption(const std::vector<std::string_view>& words, std::string& name,
                    std::string& value) {
  std::size_t at = 2;
  for (; at < words.size() && words[at] != "value"; ++at) {
    if (!name.empty()) name += ' ';
    name += words[at];
  }
  for (++at; at < words.size(); ++at) {
    if (!value.empty()) value += ' ';
    value += words[at];
  }
}

// A name as it may be shown back: printable ASCII only, and not too long.
std::string shown(const std::string& name) {
  constexpr std::size_t MAX_SHOWN = 64;
  for (const char c : name) {
    if (c < 0x20 || c > 0x7e) return "of that name";
  }
  return name.size() <= MAX_SHOWN ? name : name.substr(0, MAX_SHOWN) + "...";
}

}  // namespace

std::string optionLines() {
  return "option name UCI_LimitStrength type check default false\n"
         "option name UCI_Elo type spin default " +
         std::to_string(defaultElo()) + " min " + std::to_string(lowestLevelElo()) + " max " +
         std::to_string(highestLevelElo()) +
         "\n"
         "option name Seed type spin default 0 min 0 max " +
         std::to_string(MAX_SEED) + "\n";
}

void resetOptions() {
  limitStrength = 0;
  requestedElo = defaultElo();
  levelSeed = clockSeed();
  setPlayingLevel(limitStrength, requestedElo);
}

std::string setOption(const std::vector<std::string_view>& words) {
  if (words.size() < 3 || words[1] != "name") return "setoption needs a name; ignored";
  std::string name;
  std::string value;
  splitSetOption(words, name, value);
  if (sameName(name, "UCI_LimitStrength")) {
    if (value != "true" && value != "false")
      return "UCI_LimitStrength takes true or false; ignored";
    limitStrength = value == "true" ? 1 : 0;
  } else if (sameName(name, "UCI_Elo")) {
    int elo = 0;
    if (!readInteger(value, lowestLevelElo(), highestLevelElo(), &elo))
      return "UCI_Elo takes a whole number from " + std::to_string(lowestLevelElo()) + " to " +
             std::to_string(highestLevelElo()) + "; ignored";
    requestedElo = elo;
  } else if (sameName(name, "Seed")) {
    int seed = 0;
    if (!readInteger(value, 0, MAX_SEED, &seed))
      return "Seed takes a whole number from 0 to " + std::to_string(MAX_SEED) + "; ignored";
    levelSeed = seed != 0 ? static_cast<std::uint64_t>(seed) : clockSeed();
  } else {
    return "there is no option " + shown(name) + "; setoption is ignored";
  }
  setPlayingLevel(limitStrength, requestedElo);
  return "";
}
