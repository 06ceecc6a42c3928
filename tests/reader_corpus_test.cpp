// The corpora of the readers' fuzz targets (FEN, UCI, openings, the page's
// entry) as regression tests: each committed file is run in this process
// through the very check its fuzz target makes (tests/fuzz/*_check.h), so
// that a finding, once fixed and committed as a seed, stays fixed in every
// build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine_fixture.h"
#include "tests/fuzz/capture.h"
#include "tests/fuzz/fen_check.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/openings_check.h"
#include "tests/fuzz/uci_check.h"
#include "tests/fuzz/web_check.h"
#include "tools/commands.h"

// What the page's entry hands the worker script for each completed iteration.
void postIteration(int depth, int score, int, double nodes, const char* line, int isMate,
                   int mateIn, int multiPv) {
  keepIteration(depth, score, nodes, line, isMate, mateIn, multiPv);
}

namespace {

const std::filesystem::path corpusRoot =
    std::filesystem::path(QUORVEX_TEST_DATA) / ".." / "fuzz" / "corpus";

struct SeedFile {
  std::string target;  // "fen", "uci", "openings" or "web"
  std::string name;
  std::filesystem::path path;
};

void PrintTo(const SeedFile& file, std::ostream* os) { *os << file.target << "/" << file.name; }

std::vector<SeedFile> seedFiles() {
  std::vector<SeedFile> files;
  for (const char* target : {"fen", "uci", "openings", "web"}) {
    const std::filesystem::path folder = corpusRoot / target;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file())
        files.push_back({target, entry.path().filename().string(), entry.path()});
  }
  std::sort(files.begin(), files.end(), [](const SeedFile& a, const SeedFile& b) {
    return a.target != b.target ? a.target < b.target : a.name < b.name;
  });
  return files;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const char* checkOpeningsInput(const std::uint8_t* data, std::size_t size) {
  resetEngineState();
  feedStandardInput("", data, size);
  std::string out;
  std::string err;
  const int status = captureOutput([] { return runOpeningsCommand(0, nullptr); }, out, &err);
  if (const char* broken = checkOpeningsAnswer(data, size, status, out, err)) return broken;
  generateRootMoves();
  return findBrokenInvariant(1);
}

class ReaderCorpus : public EngineTestWithParam<SeedFile> {};

TEST_P(ReaderCorpus, KeepsEveryInvariant) {
  const std::string bytes = readFile(GetParam().path);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::string& target = GetParam().target;
  const char* broken = target == "fen"        ? checkFenInput(data, bytes.size())
                       : target == "uci"      ? checkUciInput(data, bytes.size())
                       : target == "openings" ? checkOpeningsInput(data, bytes.size())
                                              : checkWebCalls(data, bytes.size());
  EXPECT_EQ(broken, nullptr) << broken;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, ReaderCorpus, testing::ValuesIn(seedFiles()),
                         [](const testing::TestParamInfo<SeedFile>& info) {
                           std::string name = info.param.target + "_" + info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
