#include "frontend/uci_options.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>

#include "board/movegen.h"
#include "board/position.h"
#include "frontend/command_line.h"
#include "search/level.h"
#include "search/limits.h"
#include "search/time_share.h"

namespace {

// A seed of 0 asks for one from the clock, which is also the default.
constexpr int MAX_SEED = 2147483647;

int limitStrength = 0;
int requestedElo = 0;
int multiPv = 1;
int moveOverhead = DEFAULT_MOVE_OVERHEAD_MS;
// Whether the no-effect notes of Threads and Hash have been said.
int threadsSaid = 0;
int hashSaid = 0;

constexpr int MAX_MULTI_PV = MAX_ROOT_MOVES;
constexpr int MAX_THREADS = 1024;
constexpr int MAX_HASH_MB = 33554432;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;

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

// The answer of setAnalysisOption for a name that is none of its options.
const std::string NOT_THIS_KIND = "-";

// A spin option's value, or why it was refused.
std::string readSpin(const std::string& name, const std::string& value, int low, int high,
                     int* target) {
  if (readInteger(value, low, high, target)) return "";
  return name + " takes a whole number from " + std::to_string(low) + " to " +
         std::to_string(high) + "; ignored";
}

std::string readCheck(const std::string& name, const std::string& value) {
  if (value == "true" || value == "false") return "";
  return name + " takes true or false; ignored";
}

// The options besides the level's, as setOption answers them, or
// NOT_THIS_KIND for any other name.
std::string setAnalysisOption(const std::string& name, const std::string& value) {
  int number = 0;
  if (sameName(name, "MultiPV")) return readSpin("MultiPV", value, 1, MAX_MULTI_PV, &multiPv);
  if (sameName(name, "Move Overhead"))
    return readSpin("Move Overhead", value, 0, MAX_MOVE_OVERHEAD_MS, &moveOverhead);
  if (sameName(name, "Threads")) {
    std::string why = readSpin("Threads", value, 1, MAX_THREADS, &number);
    if (why.empty() && number > 1 && threadsSaid++ == 0)
      why = "Quorvex thinks on one thread whatever Threads says; accepted";
    return why;
  }
  if (sameName(name, "Hash")) {
    std::string why = readSpin("Hash", value, 1, MAX_HASH_MB, &number);
    if (why.empty() && hashSaid++ == 0)
      why = "Quorvex keeps no hash table, so Hash changes nothing; accepted";
    return why;
  }
  if (sameName(name, "Ponder")) return readCheck("Ponder", value);
  if (sameName(name, "UCI_AnalyseMode")) return readCheck("UCI_AnalyseMode", value);
  if (sameName(name, "UCI_Chess960")) {
    std::string why = readCheck("UCI_Chess960", value);
    const int on = value == "true" ? 1 : 0;
    // The castlings' move words change with the rules, and the root list
    // with them; the same setting again changes nothing.
    if (why.empty() && on != chess960) {
      setChess960(on);
      generateRootMoves();
    }
    return why;
  }
  if (sameName(name, "Clear Hash") || sameName(name, "UCI_Opponent") ||
      sameName(name, "UCI_EngineAbout"))
    return "";
  return NOT_THIS_KIND;
}

}  // namespace

std::string optionLines() {
  return "option name UCI_LimitStrength type check default false\n"
         "option name UCI_Elo type spin default " +
         std::to_string(defaultElo()) + " min " + std::to_string(lowestLevelElo()) + " max " +
         std::to_string(highestLevelElo()) +
         "\n"
         "option name Seed type spin default 0 min 0 max " +
         std::to_string(MAX_SEED) +
         "\n"
         "option name MultiPV type spin default 1 min 1 max " +
         std::to_string(MAX_MULTI_PV) +
         "\n"
         "option name Ponder type check default false\n"
         "option name Threads type spin default 1 min 1 max " +
         std::to_string(MAX_THREADS) +
         "\n"
         "option name Hash type spin default 1 min 1 max " +
         std::to_string(MAX_HASH_MB) +
         "\n"
         "option name Clear Hash type button\n"
         "option name Move Overhead type spin default " +
         std::to_string(DEFAULT_MOVE_OVERHEAD_MS) + " min 0 max " +
         std::to_string(MAX_MOVE_OVERHEAD_MS) +
         "\n"
         "option name UCI_AnalyseMode type check default false\n"
         "option name UCI_Chess960 type check default false\n"
         "option name UCI_Opponent type string default <empty>\n"
         "option name UCI_EngineAbout type string default Quorvex " +
         programVersion() + ", a small chess engine by the Quorvex developers\n";
}

int multiPvOption() { return multiPv; }
int moveOverheadOption() { return moveOverhead; }

void resetOptions() {
  limitStrength = 0;
  requestedElo = defaultElo();
  multiPv = 1;
  moveOverhead = DEFAULT_MOVE_OVERHEAD_MS;
  threadsSaid = 0;
  hashSaid = 0;
  setChess960(0);
  levelSeed = clockSeed();
  setPlayingLevel(limitStrength, requestedElo);
}

std::string setOption(const std::vector<std::string_view>& words) {
  if (words.size() < 3 || words[1] != "name") return "setoption needs a name; ignored";
  std::string name;
  std::string value;
  splitSetOption(words, name, value);
  std::string why = setAnalysisOption(name, value);
  if (why != NOT_THIS_KIND) return why;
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
