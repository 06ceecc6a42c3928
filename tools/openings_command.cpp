// quorvex-tools openings < FILE: reads a PGN file of opening lines from
// standard input, checks each move against the engine's own move generation
// and prints one line per opening,
//   NUMBER <tab> PLIES <tab> MOVES IN COORDINATES <tab> NAME
// so that a match script can hand the lines to a GUI knowing they are legal.
// The first fault ends the run with one line on stderr and exit status 1.
//
// Plain buffers and standard input only: every library function the tools
// import is looked up when any of them starts, perft and bench included, and
// their instruction counts are the speed figures of the engine; opening a
// file by name would add two.
#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tools/commands.h"
#include "tools/standard_move.h"

namespace {

constexpr int FILE_LIMIT = 1 << 20;
constexpr int WORD_LIMIT = STANDARD_MOVE_SIZE;
constexpr int NAME_LIMIT = 128;
// An opening longer than this could not be played within the undo stack.
constexpr int PLY_LIMIT = UNDO_STACK_SIZE - 1;
constexpr int OUTPUT_LIMIT = 1 << 20;

char text[FILE_LIMIT + 1];
char output[OUTPUT_LIMIT];
int outputLength = 0;

struct Opening {
  int number;
  int firstLine;
  char name[NAME_LIMIT];
  char moves[PLY_LIMIT][WORD_LIMIT];
  int plies;
  int tooLong;
};
Opening current;

int isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
int isDigit(char c) { return c >= '0' && c <= '9'; }

void describe(char* label, int size) {
  std::snprintf(label, size, "opening %d (line %d%s%s)", current.number, current.firstLine,
                current.name[0] != '\0' ? ", " : "", current.name);
}

// Plays the opening read so far and adds its line to the output; 0 after
// saying what is wrong with it.
int finishOpening() {
  char label[NAME_LIMIT + 64];
  describe(label, sizeof label);
  if (current.tooLong) {
    std::fprintf(stderr, "openings: %s is too long\n", label);
    return 0;
  }
  if (current.plies == 0) {
    std::fprintf(stderr, "openings: %s has no moves\n", label);
    return 0;
  }
  setupStartPosition();
  char line[PLY_LIMIT * 6 + NAME_LIMIT + 32];
  int length = std::snprintf(line, sizeof line, "%d\t%d\t", current.number, current.plies);
  for (int ply = 0; ply < current.plies; ++ply) {
    const char* why = "";
    if (!playStandardMove(current.moves[ply], &why)) {
      std::fprintf(stderr, "openings: %s, ply %d: '%s' is %s\n", label, ply + 1, current.moves[ply],
                   why);
      return 0;
    }
    length += std::snprintf(line + length, sizeof line - length, "%s%s", ply > 0 ? " " : "",
                            formatMove(undoStack[undoCount - 1].move));
  }
  length += std::snprintf(line + length, sizeof line - length, "\t%s\n", current.name);
  if (outputLength + length >= OUTPUT_LIMIT) {
    std::fprintf(stderr, "openings: too many openings\n");
    return 0;
  }
  std::memcpy(output + outputLength, line, length);
  outputLength += length;
  return 1;
}

// One word of move text: move numbers, annotation glyphs and results are not
// moves.
void takeWord(char* word) {
  while (isDigit(*word) && word[1] != '\0' && word[1] != '-' && word[1] != '/') {
    char* after = word;
    while (isDigit(*after)) ++after;
    if (*after != '.') break;
    while (*after == '.') ++after;
    word = after;
  }
  if (*word == '\0' || *word == '$' || *word == '.') return;
  if (std::strcmp(word, "1-0") == 0 || std::strcmp(word, "0-1") == 0 ||
      std::strcmp(word, "1/2-1/2") == 0 || std::strcmp(word, "*") == 0)
    return;
  int allDigits = 1;
  for (const char* c = word; *c != '\0'; ++c) allDigits &= isDigit(*c);
  if (allDigits) return;
  if (current.plies == PLY_LIMIT) {
    current.tooLong = 1;
    return;
  }
  std::snprintf(current.moves[current.plies++], WORD_LIMIT, "%s", word);
}

// The move text of one line; comments and variations may run over lines.
void readMoveText(const char* line, int* comment, int* variation) {
  char word[WORD_LIMIT];
  int length = 0;
  for (const char* c = line;; ++c) {
    const int ends =
        *c == '\0' || isBlank(*c) || *c == '{' || *c == '(' || *c == ')' || (*comment && *c == '}');
    if (ends && length > 0) {
      word[length] = '\0';
      if (!*comment && !*variation) takeWord(word);
      length = 0;
    }
    if (*c == '\0') return;
    // A semicolon comments out the rest of the line.
    if (!*comment && *c == ';') return;
    if (*comment) {
      if (*c == '}') *comment = 0;
    } else if (*c == '{') {
      *comment = 1;
    } else if (*c == '(') {
      ++*variation;
    } else if (*c == ')') {
      if (*variation > 0) --*variation;
    } else if (!isBlank(*c) && length < WORD_LIMIT - 1) {
      word[length++] = *c;
    }
  }
}

// A tag line: the Opening tag names the game, else its Event tag.
void readTag(const char* line) {
  const char* key = line + 1;
  const char* open = std::strchr(line, '"');
  const char* close = nullptr;
  for (const char* c = line; *c != '\0'; ++c)
    if (*c == '"') close = c;
  if (open == nullptr || close == open) return;
  const int isOpening = std::strncmp(key, "Opening ", 8) == 0;
  const int isEvent = std::strncmp(key, "Event ", 6) == 0;
  if (!isOpening && !(isEvent && current.name[0] == '\0')) return;
  int length = 0;
  for (const char* c = open + 1; c < close && length < NAME_LIMIT - 1; ++c)
    current.name[length++] = *c == '\t' ? ' ' : *c;
  current.name[length] = '\0';
}

void startOpening(int number, int lineNumber) {
  current.number = number;
  current.firstLine = lineNumber;
  current.name[0] = '\0';
  current.plies = 0;
  current.tooLong = 0;
}

}  // namespace

int runOpeningsCommand(int argc, char**) {
  if (argc != 0) {
    std::fprintf(stderr, "usage: quorvex-tools openings < FILE\n");
    return 2;
  }
  int size = 0;
  for (int c; size <= FILE_LIMIT && (c = getc(stdin)) != EOF;) text[size++] = static_cast<char>(c);
  if (size > FILE_LIMIT) {
    std::fprintf(stderr, "openings: larger than %d bytes\n", FILE_LIMIT);
    return 1;
  }
  text[size] = '\0';

  int openings = 0;
  int inMoves = 0;
  int comment = 0;
  int variation = 0;
  int lineNumber = 0;
  for (char* line = text; line != nullptr;) {
    char* next = std::strchr(line, '\n');
    if (next != nullptr) *next++ = '\0';
    ++lineNumber;
    const char* start = line;
    while (isBlank(*start)) ++start;
    if (*start == '[' && !comment) {
      if (inMoves || openings == 0) {
        if (openings > 0 && !finishOpening()) return 1;
        startOpening(++openings, lineNumber);
        inMoves = 0;
      }
      readTag(start);
    } else if (*start != '\0' && *start != '%' && (*start != ';' || comment)) {
      if (openings == 0) startOpening(++openings, lineNumber);
      inMoves = 1;
      readMoveText(start, &comment, &variation);
    }
    line = next;
  }
  if (openings == 0) {
    std::fprintf(stderr, "openings: no openings in the input\n");
    return 1;
  }
  if (!finishOpening()) return 1;
  std::fwrite(output, 1, outputLength, stdout);
  return 0;
}
