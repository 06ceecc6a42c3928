// quorvex-tools openings [FILE]: checks opening lines against the engine's own
// move generation. The input (FILE, or standard input) holds one opening a
// line: its moves in coordinates, a tab and its name, the form that
// tools/pgn_to_json.mjs --lines writes from a PGN file. The output is one line
// per opening,
//   NUMBER <tab> PLIES <tab> MOVES IN COORDINATES <tab> NAME
// so that a match script can hand the lines to a GUI knowing that the engine
// itself takes every move. PGN and its standard notation are read by chess.js
// alone; this is the second opinion, from the move generator the games use.
// A file that cannot be opened gets one line on stderr and exit status 2; the
// first fault in the openings, one line and exit status 1.
#include <cstdio>
#include <cstring>

#include "board/legal.h"
#include "board/makemove.h"
#include "board/move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tools/commands.h"

namespace {

constexpr int WORD_LIMIT = 16;
constexpr int NAME_LIMIT = 128;
// An opening longer than this could not be played within the undo stack.
constexpr int PLY_LIMIT = UNDO_STACK_SIZE - 1;
constexpr int LINE_LIMIT = PLY_LIMIT * 6;
constexpr int FILE_LIMIT = 1 << 20;
constexpr int OUTPUT_LIMIT = 1 << 20;

char text[FILE_LIMIT + 1];
char output[OUTPUT_LIMIT];
int outputLength = 0;

// Makes the root move whose coordinate word is exactly `word` (lowercase
// promotion letter) and that does not leave the king in check. The typed-move
// rule of the front ends is looser (a missing promotion letter means a queen);
// an opening must say what it means.
bool playExactMove(const char* word) {
  generateRootMoves();
  const Move move = findMove(word);
  return move != 0 && playMove(move) != 0;
}

// Checks one opening (the text of its line, cut at the tab into moves and
// name) and appends its output line. False after saying what is wrong.
bool checkOpening(int number, char* moves, const char* name) {
  char label[NAME_LIMIT + 32];
  std::snprintf(label, sizeof label, "opening %d%s%s%s", number, name[0] != '\0' ? " (" : "", name,
                name[0] != '\0' ? ")" : "");
  setupStartPosition();
  char played[LINE_LIMIT];
  int length = 0;
  int plies = 0;
  for (char* word = std::strtok(moves, " \r"); word != nullptr;
       word = std::strtok(nullptr, " \r")) {
    if (plies == PLY_LIMIT) {
      std::fprintf(stderr, "openings: %s is too long\n", label);
      return false;
    }
    if (std::strlen(word) >= WORD_LIMIT || !playExactMove(word)) {
      std::fprintf(stderr, "openings: %s, ply %d: '%.*s' is not a legal move\n", label, plies + 1,
                   WORD_LIMIT, word);
      return false;
    }
    length +=
        std::snprintf(played + length, sizeof played - length, "%s%s", plies > 0 ? " " : "", word);
    ++plies;
  }
  if (plies == 0) {
    std::fprintf(stderr, "openings: %s has no moves\n", label);
    return false;
  }
  const int size = std::snprintf(output + outputLength, OUTPUT_LIMIT - outputLength,
                                 "%d\t%d\t%s\t%s\n", number, plies, played, name);
  if (size >= OUTPUT_LIMIT - outputLength) {
    std::fprintf(stderr, "openings: too many openings\n");
    return false;
  }
  outputLength += size;
  return true;
}

// Reads the whole input into `text`; false after saying why it cannot be
// checked.
bool readInput(std::FILE* input, int* size) {
  *size = static_cast<int>(std::fread(text, 1, FILE_LIMIT + 1, input));
  if (*size > FILE_LIMIT) {
    std::fprintf(stderr, "openings: larger than %d bytes\n", FILE_LIMIT);
    return false;
  }
  text[*size] = '\0';
  // Lines are read up to a NUL byte, which would silently lose the rest of
  // the opening and every one after it: a file holding one is no text.
  if (const char* nul = static_cast<const char*>(std::memchr(text, '\0', *size))) {
    int line = 1;
    for (const char* c = text; c < nul; ++c) line += *c == '\n';
    std::fprintf(stderr, "openings: line %d: a NUL byte; not a text file\n", line);
    return false;
  }
  return true;
}

constexpr const char* BLANKS = " \t\r\n";

int checkOpenings(std::FILE* input) {
  // A fuzzer runs the command many times in one process.
  outputLength = 0;
  int size = 0;
  if (!readInput(input, &size)) return 1;
  int number = 0;
  for (char* line = text; line < text + size;) {
    // Blank lines at the end, as editors leave them, hold no opening.
    if (line + std::strspn(line, BLANKS) == text + size) break;
    // Lines end in LF, CR LF (a file saved on Windows) or CR alone (an old
    // Mac's); the CR is no part of the name.
    char* next = line + std::strcspn(line, "\r\n");
    if (*next == '\r' && next[1] == '\n') *next++ = '\0';
    if (*next != '\0') *next++ = '\0';
    ++number;
    char* tab = std::strchr(line, '\t');
    const char* name = "";
    if (tab != nullptr) {
      *tab = '\0';
      name = tab + 1;
      // The output's columns are separated by tabs: one more in the name
      // would start a fifth column.
      for (char* c = tab + 1; *c != '\0'; ++c)
        if (*c == '\t') *c = ' ';
    }
    if (std::strlen(name) >= NAME_LIMIT) {
      std::fprintf(stderr, "openings: opening %d: a name longer than %d bytes\n", number,
                   NAME_LIMIT - 1);
      return 1;
    }
    if (!checkOpening(number, line, name)) return 1;
    line = next;
  }
  if (number == 0) {
    std::fprintf(stderr, "openings: no openings in the input\n");
    return 1;
  }
  std::fwrite(output, 1, outputLength, stdout);
  return 0;
}

}  // namespace

int runOpeningsCommand(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: quorvex-tools openings [FILE]\n");
    return 2;
  }
  if (argc == 0) return checkOpenings(stdin);
  std::FILE* input = std::fopen(argv[0], "rb");
  if (input == nullptr) {
    std::fprintf(stderr, "openings: cannot open '%s'\n", argv[0]);
    return 2;
  }
  const int status = checkOpenings(input);
  std::fclose(input);
  return status;
}
