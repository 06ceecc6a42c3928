// Conversations of real chess interfaces with quorvex-uci, recorded by
// tests/gui/record.sh, replayed against the program: the interface's lines go
// out in their order, each only once the replies it waited for in the
// recording (uciok, readyok, bestmove) have come, and every reply is checked
// by rule rather than compared, since moves and timings differ from run to
// run.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "frontend/notation.h"
#include "tests/engine_fixture.h"
#include "tests/uci_program.h"

namespace {

struct Waits {
  int uciok = 0;
  int readyok = 0;
  int bestmove = 0;
};

struct SentLine {
  std::string text;
  Waits after;  // replies the interface had seen before it sent the line
};

void count(Waits& waits, const std::string& line) {
  if (line == "uciok") ++waits.uciok;
  if (line == "readyok") ++waits.readyok;
  if (line.rfind("bestmove ", 0) == 0) ++waits.bestmove;
}

bool covers(const Waits& have, const Waits& need) {
  return have.uciok >= need.uciok && have.readyok >= need.readyok && have.bestmove >= need.bestmove;
}

std::vector<SentLine> readConversation(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<SentLine> sent;
  Waits seen;
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("> ", 0) == 0) sent.push_back({line.substr(2), seen});
    if (line.rfind("< ", 0) == 0) count(seen, line.substr(2));
  }
  return sent;
}

// Whether move is legal in the position a "position" line sets up, decided
// by the engine library in this process.
bool isLegalIn(const std::string& positionLine, const std::string& move) {
  const std::vector<std::string> words = wordsOf(positionLine);
  std::size_t next = 2;
  if (words.size() >= 2 && words[1] == "fen") {
    std::string fen;
    for (; next < words.size() && words[next] != "moves"; ++next) fen += words[next] + " ";
    if (setPositionFromFen(fen.c_str(), nullptr, 0) == 0) return false;
  } else {
    setupStartPosition();
  }
  for (++next; next < words.size(); ++next) {
    searchPly = 0;
    generateMoves();
    if (playTypedMove(words[next].c_str(), LETTERS_LOWERCASE) == 0) return false;
  }
  searchPly = 0;
  generateMoves();
  return playTypedMove(move.c_str(), LETTERS_LOWERCASE) == 1;
}

const std::regex replyLine(
    "id name Quorvex [0-9]+\\.[0-9]+\\.[0-9]+(-dev\\+[0-9a-z]+)?|"
    "id author .+|option name .+|uciok|readyok");

bool isReplyLine(const std::string& line) {
  return std::regex_match(line, replyLine) || std::regex_match(line, uciInfoLine) ||
         std::regex_match(line, uciBestMoveLine);
}

// Follows the program's replies: each must be a line of the protocol, each
// bestmove must answer a go, in order, with a move legal where that go was
// given, and it must be the move the last thinking line before it began with.
struct Referee {
  Waits seen;
  std::string position = "position startpos";
  std::deque<std::string> thinksOpen;  // the position of each go not answered yet
  std::string lastPvMove;
  int gos = 0;

  void sent(const std::string& line) {
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) return;
    if (words[0] == "position") position = line;
    if (words[0] == "ucinewgame") position = "position startpos";
    if (words[0] == "go") {
      thinksOpen.push_back(position);
      ++gos;
    }
  }

  void replied(const std::string& line) {
    count(seen, line);
    EXPECT_TRUE(isReplyLine(line)) << line;
    if (line.rfind("info depth ", 0) == 0) {
      const std::size_t pv = line.find(" pv ");
      if (pv != std::string::npos) lastPvMove = wordsOf(line.substr(pv + 4))[0];
      return;
    }
    if (line.rfind("bestmove ", 0) != 0) return;
    const std::string move = bestMoveOf(line);
    ASSERT_FALSE(thinksOpen.empty()) << "a bestmove no go asked for: " << line;
    EXPECT_TRUE(isLegalIn(thinksOpen.front(), move)) << thinksOpen.front() << "\n" << line;
    if (!lastPvMove.empty()) {
      EXPECT_EQ(move, lastPvMove) << "the last thinking line shows another move";
    }
    thinksOpen.pop_front();
    lastPvMove.clear();
  }
};

class GuiReplay : public EngineTestWithParam<std::string> {};

TEST_P(GuiReplay, AnsweredByRule) {
  const std::vector<SentLine> conversation =
      readConversation(std::filesystem::path(QUORVEX_GUI_FIXTURES) / GetParam());
  ASSERT_FALSE(conversation.empty());
  UciProgram program;
  ASSERT_TRUE(program.started());
  Referee referee;
  bool quit = false;
  for (const SentLine& line : conversation) {
    std::string reply;
    while (!covers(referee.seen, line.after)) {
      ASSERT_TRUE(program.readLine(reply)) << "no reply before: " << line.text;
      referee.replied(reply);
    }
    program.send(line.text + "\n");
    referee.sent(line.text);
    quit = quit || wordsOf(line.text) == std::vector<std::string>{"quit"};
  }
  // Interfaces that end the engine without "quit" close its input instead.
  if (!quit) program.closeInput();
  std::string reply;
  while (program.readLine(reply)) referee.replied(reply);
  EXPECT_EQ(program.exitStatus(), 0);
  // "quit" drops the thinks it finds queued; every other go has its answer.
  if (!quit) {
    EXPECT_TRUE(referee.thinksOpen.empty()) << referee.thinksOpen.size() << " unanswered";
  }
  EXPECT_GE(referee.seen.bestmove, conversation.back().after.bestmove);
}

std::vector<std::string> fixtures() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEX_GUI_FIXTURES))
    if (entry.path().extension() == ".log") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Recorded, GuiReplay, testing::ValuesIn(fixtures()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 4);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
