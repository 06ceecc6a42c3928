// quorvex-tools analyse FILE.pgn [DEPTH]: the games of a PGN file written
// back with the engine's evaluation after every move as a [%eval ...]
// comment (pawns from White's side, or #N for a mate in N, negative when
// Black mates), and the moves that lost most marked $2 (mistake) or $4
// (blunder) with the engine's move instead as a variation: the annotated form
// GUIs and databases read. The browser page's review marks a game by the same
// rule (web/page/marks.js).
//
// Tags are kept as written; comments, glyphs and variations of the input are
// dropped. Lines may end in LF, CR LF or CR alone, and a UTF-8 byte-order
// mark may begin the file. A fault (an illegal move, a bad FEN, a tag that
// is no tag pair or does not fit, a comment or variation left open, a NUL
// byte) ends the run with one line on stderr naming the game and the line,
// and exit status 1, before anything is written: nothing is passed over.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/limits.h"
#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/standard_move.h"

namespace {

constexpr int FILE_LIMIT = 1 << 20;
constexpr int TAG_LIMIT = 64;
constexpr int TAG_SIZE = 256;
constexpr int PLY_LIMIT = UNDO_STACK_SIZE - 1;
constexpr int OUTPUT_LIMIT = 1 << 22;
constexpr int ANALYSE_DEPTH = 5;

// Scores are clipped to this either way before losses are measured: a mate
// counts as ten pawns, and beyond that a lead changes no result.
constexpr int CLIP = 1000;
constexpr int MISTAKE = 100;
constexpr int BLUNDER = 300;

char text[FILE_LIMIT + 1];
char output[OUTPUT_LIMIT];
int outputLength = 0;
int outputFull = 0;

struct Game {
  int firstLine;
  char tags[TAG_LIMIT][TAG_SIZE];
  int tagCount;
  char fen[TAG_SIZE];
  char moves[PLY_LIMIT][STANDARD_MOVE_SIZE];
  int plies;
  int tooLong;
  char result[8];
};
Game game;

// The comment or variation open at the end of the line last read, and the
// line each was opened on, so that one left open can be named.
struct Brackets {
  int comment;
  int variation;
  int commentLine;
  int variationLine;
};
Brackets brackets;

// The line being read, for the refusals.
int currentLine = 0;

// Says on stderr what is wrong at the current line of the current game.
// Returns 0, for the reader to pass on.
int refuse(const char* format, ...) {
  char what[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  std::fprintf(stderr, "analyse: the game at line %d, line %d: %s\n", game.firstLine, currentLine,
               what);
  return 0;
}

int isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
int isDigit(char c) { return c >= '0' && c <= '9'; }

void emit(const char* piece) {
  const int length = static_cast<int>(std::strlen(piece));
  if (outputLength + length >= OUTPUT_LIMIT) {
    outputFull = 1;
    return;
  }
  std::snprintf(output + outputLength, OUTPUT_LIMIT - outputLength, "%s", piece);
  outputLength += length;
}

// Movetext in lines of at most 79 characters, as PGN export asks.
int lineLength = 0;
void emitToken(const char* token) {
  const int length = static_cast<int>(std::strlen(token));
  if (lineLength > 0 && lineLength + 1 + length > 79) {
    emit("\n");
    lineLength = 0;
  } else if (lineLength > 0) {
    emit(" ");
    ++lineLength;
  }
  emit(token);
  lineLength += length;
}

// One word of move text: numbers, glyphs and results are not moves.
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
      std::strcmp(word, "1/2-1/2") == 0 || std::strcmp(word, "*") == 0) {
    std::snprintf(game.result, sizeof game.result, "%.7s", word);
    return;
  }
  if (game.plies == PLY_LIMIT) {
    game.tooLong = 1;
    return;
  }
  std::snprintf(game.moves[game.plies++], STANDARD_MOVE_SIZE, "%s", word);
}

// Whether c ends the word being read.
bool endsWord(char c, int comment) {
  return c == '\0' || isBlank(c) || c == '{' || c == '(' || c == ')' || (comment && c == '}');
}

// Follows the comments and variations c opens or closes; 1 when c is a
// character of a word, 0 when it is not, -1 after refusing a ')' that closes
// no variation.
int followBrackets(char c) {
  if (brackets.comment) {
    if (c == '}') brackets.comment = 0;
    return 0;
  }
  if (c == '{') {
    brackets.comment = 1;
    brackets.commentLine = currentLine;
    return 0;
  }
  if (c == '(') {
    if (brackets.variation++ == 0) brackets.variationLine = currentLine;
    return 0;
  }
  if (c == ')') {
    if (brackets.variation == 0) return refuse("a ')' that closes no variation") - 1;
    --brackets.variation;
    return 0;
  }
  return isBlank(c) ? 0 : 1;
}

// The move text of one line; comments and variations may run over lines.
// 0 after a refusal.
int readMoveText(const char* line) {
  char word[STANDARD_MOVE_SIZE];
  int length = 0;
  for (const char* c = line;; ++c) {
    if (endsWord(*c, brackets.comment) && length > 0) {
      word[length] = '\0';
      if (!brackets.comment && !brackets.variation) takeWord(word);
      length = 0;
    }
    if (*c == '\0' || (!brackets.comment && *c == ';')) return 1;
    const int inWord = followBrackets(*c);
    if (inWord < 0) return 0;
    if (inWord > 0 && length < STANDARD_MOVE_SIZE - 1) word[length++] = *c;
  }
}

// A comment or variation still open where the game's move text must have
// ended; 0 after refusing it.
int checkBracketsClosed() {
  if (brackets.comment)
    return refuse("the comment opened at line %d is not closed", brackets.commentLine);
  if (brackets.variation)
    return refuse("the variation opened at line %d is not closed", brackets.variationLine);
  return 1;
}

// Whether line is one tag pair, [Name "value"]: a name of letters, digits
// and underscores, one space, and the value in quotes up to the closing "].
bool isTagPair(const char* line, std::size_t length) {
  std::size_t i = 1;
  while (i < length && (line[i] == '_' || isDigit(line[i]) ||
                        ((line[i] | 0x20) >= 'a' && (line[i] | 0x20) <= 'z')))
    ++i;
  return i > 1 && length >= i + 4 && line[i] == ' ' && line[i + 1] == '"' &&
         line[length - 2] == '"' && line[length - 1] == ']';
}

// Keeps one tag line of the game, whole, and its FEN; 0 after refusing it.
int readTag(const char* line) {
  const std::size_t length = std::strlen(line);
  if (!isTagPair(line, length)) return refuse("not a tag pair [Name \"value\"]");
  if (length >= TAG_SIZE) return refuse("a tag longer than %d bytes", TAG_SIZE - 1);
  if (game.tagCount == TAG_LIMIT) return refuse("more than %d tags", TAG_LIMIT);
  std::snprintf(game.tags[game.tagCount++], TAG_SIZE, "%s", line);
  if (std::strncmp(line, "[FEN \"", 6) != 0) return 1;
  if (game.fen[0] != '\0') return refuse("a second FEN tag");
  // Between the opening quote and the closing "], which isTagPair found.
  const std::size_t fenLength = length - 8;
  if (fenLength == 0) return refuse("an empty FEN tag");
  std::memcpy(game.fen, line + 6, fenLength);
  game.fen[fenLength] = '\0';
  return 1;
}

void startGame(int lineNumber) {
  game.firstLine = lineNumber;
  game.tagCount = 0;
  game.fen[0] = '\0';
  game.plies = 0;
  game.tooLong = 0;
  std::snprintf(game.result, sizeof game.result, "*");
}

// The score of the side to move after a silent think, and its move.
int think(int depth, Move* best) {
  generateRootMoves();
  stopRequested.store(0);
  findBestMove(depthLimits(depth), nullptr);
  *best = pvList[0][0];
  const int score = rootScore;
  generateRootMoves();
  return score;
}

int clip(int score) { return score > CLIP ? CLIP : score < -CLIP ? -CLIP : score; }

// The evaluation comment of a score from White's side.
void evalText(int whiteScore, char* out, int size) {
  if (whiteScore > MATE_FOUND) {
    std::snprintf(out, size, "{[%%eval #%d]}", (MATE_SCORE - whiteScore + 1) / 2);
  } else if (whiteScore < -MATE_FOUND) {
    std::snprintf(out, size, "{[%%eval #-%d]}", (MATE_SCORE + whiteScore + 1) / 2);
  } else {
    const int magnitude = whiteScore < 0 ? -whiteScore : whiteScore;
    std::snprintf(out, size, "{[%%eval %s%d.%02d]}", whiteScore < 0 ? "-" : "", magnitude / 100,
                  magnitude % 100);
  }
}

// The engine's view of each position of the game: its score from White's
// side (when the position has a move to think about), its move, and the
// move played, in standard notation.
struct Analysis {
  int scores[PLY_LIMIT + 1];
  int hasScore[PLY_LIMIT + 1];
  char better[PLY_LIMIT + 1][STANDARD_MOVE_SIZE];
  char san[PLY_LIMIT][STANDARD_MOVE_SIZE];
  int firstSide;
  int firstNumber;
};
Analysis analysis;

// The game's first position, from its FEN tag or the initial one.
int setUpGame(const char* label) {
  setupStartPosition();
  analysis.firstNumber = 1;
  if (game.fen[0] != '\0') {
    char fault[128];
    if (!setPositionFromFen(game.fen, fault, sizeof fault)) {
      std::fprintf(stderr, "analyse: %s: bad FEN: %s\n", label, fault);
      return 0;
    }
    const char* number = std::strrchr(game.fen, ' ');
    if (number != nullptr) parseNumber(number + 1, 1, 999999999, &analysis.firstNumber);
  }
  generateRootMoves();
  analysis.firstSide = sideToMove;
  return 1;
}

// Scores the position before ply and, unless it is the last, plays the
// game's move there. 0, after saying why, when that move is not legal.
int scorePly(int ply, int depth, const char* label) {
  generateRootMoves();
  analysis.hasScore[ply] = hasLegalMove() ? 1 : 0;
  analysis.better[ply][0] = '\0';
  Move best = 0;
  if (!analysis.hasScore[ply] && !isInCheck(sideToMove)) {
    // Stalemate: a draw, scored like one, so that a move that stalemates
    // where it could have won is measured and marked.
    analysis.hasScore[ply] = 1;
    analysis.scores[ply] = 0;
  } else if (analysis.hasScore[ply]) {
    const int score = think(depth, &best);
    analysis.scores[ply] = sideToMove == WHITE ? score : -score;
    if (best != 0) formatStandardMove(best, analysis.better[ply], STANDARD_MOVE_SIZE);
  }
  if (ply == game.plies) return 1;
  const char* why = "";
  generateRootMoves();
  if (!playStandardMove(game.moves[ply], &why)) {
    std::fprintf(stderr, "analyse: %s, ply %d: '%s' is %s\n", label, ply + 1, game.moves[ply], why);
    return 0;
  }
  // Written back in the engine's own notation, checked against the word read.
  const Move played = undoStack[undoCount - 1].move;
  undoMove();
  generateRootMoves();
  formatStandardMove(played, analysis.san[ply], STANDARD_MOVE_SIZE);
  if (played == best) analysis.better[ply][0] = '\0';
  playMove(played);
  return 1;
}

void emitEval(int ply) {
  char comment[64];
  evalText(analysis.scores[ply], comment, sizeof comment);
  emitToken(comment);
}

// A move that lost MISTAKE or more by the engine's scores, clipped, and
// where the engine would have played another, gets its glyph, its score and
// the engine's move as a variation. Returns 1 when it was marked.
int emitMark(int ply, int side, int number) {
  if (!analysis.hasScore[ply] || !analysis.hasScore[ply + 1] || analysis.better[ply][0] == '\0')
    return 0;
  const int sign = side == WHITE ? 1 : -1;
  const int loss = sign * (clip(analysis.scores[ply]) - clip(analysis.scores[ply + 1]));
  if (loss < MISTAKE) return 0;
  emitToken(loss >= BLUNDER ? "$4" : "$2");
  emitEval(ply + 1);
  char token[STANDARD_MOVE_SIZE + 16];
  std::snprintf(token, sizeof token, side == WHITE ? "(%d." : "(%d...", number);
  emitToken(token);
  const std::size_t length = std::strlen(analysis.better[ply]);
  std::memcpy(token, analysis.better[ply], length);
  token[length] = ')';
  token[length + 1] = '\0';
  emitToken(token);
  return 1;
}

void writeGame() {
  for (int i = 0; i < game.tagCount; ++i) {
    emit(game.tags[i]);
    emit("\n");
  }
  emit("[Annotator \"Quorvex\"]\n\n");
  lineLength = 0;
  int side = analysis.firstSide;
  int number = analysis.firstNumber;
  for (int ply = 0; ply < game.plies; ++ply) {
    if (side == WHITE || ply == 0) {
      char token[16];
      std::snprintf(token, sizeof token, side == WHITE ? "%d." : "%d...", number);
      emitToken(token);
    }
    emitToken(analysis.san[ply]);
    if (!emitMark(ply, side, number) && analysis.hasScore[ply + 1]) emitEval(ply + 1);
    if (side == BLACK) ++number;
    side ^= 1;
  }
  emitToken(game.result);
  emit("\n\n");
}

// Plays the game through, scoring every position, then writes it.
int analyseGame(int depth) {
  char label[64];
  std::snprintf(label, sizeof label, "the game at line %d", game.firstLine);
  if (game.tooLong) {
    std::fprintf(stderr, "analyse: %s is too long\n", label);
    return 0;
  }
  if (!setUpGame(label)) return 0;
  for (int ply = 0; ply <= game.plies; ++ply)
    if (!scorePly(ply, depth, label)) return 0;
  writeGame();
  return 1;
}

// Reads the file into text; 0 after saying why not.
int readFile(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "analyse: cannot open %s\n", name);
    return 0;
  }
  const int size = static_cast<int>(std::fread(text, 1, FILE_LIMIT + 1, file));
  std::fclose(file);
  if (size > FILE_LIMIT) {
    std::fprintf(stderr, "analyse: %s is larger than %d bytes\n", name, FILE_LIMIT);
    return 0;
  }
  text[size] = '\0';
  // Lines are read up to a NUL byte, which would silently lose the rest of
  // the file: a file holding one is no text.
  if (const char* nul = static_cast<const char*>(std::memchr(text, '\0', size))) {
    int line = 1;
    for (const char* c = text; c < nul; ++c) line += *c == '\n' || (*c == '\r' && c[1] != '\n');
    std::fprintf(stderr, "analyse: %s: line %d: a NUL byte; not a text file\n", name, line);
    return 0;
  }
  return 1;
}

// Cuts the line that begins at line from the rest at its end (LF, CR LF or
// CR alone) and returns where the next one begins, or null after the last
// (a file's final line end begins no line).
char* cutLine(char* line) {
  char* end = line + std::strcspn(line, "\r\n");
  if (*end == '\0') return nullptr;
  const char ending = *end;
  *end++ = '\0';
  if (ending == '\r' && *end == '\n') ++end;
  return *end == '\0' ? nullptr : end;
}

// The line without its leading and trailing blanks.
char* trimmed(char* line) {
  while (isBlank(*line)) ++line;
  for (char* end = line + std::strlen(line); end > line && isBlank(end[-1]);) *--end = '\0';
  return line;
}

// The move text's first word, or a tag after move text, begins a game; the
// game before it is analysed first. 0 after a fault.
int beginGame(int* games, int depth) {
  if (*games > 0 && !(checkBracketsClosed() && analyseGame(depth))) return 0;
  startGame(currentLine);
  ++*games;
  return 1;
}

// Splits text into games, a tag line after move text beginning the next,
// and analyses each; the number of games, or -1 after a fault.
int analyseGames(int depth) {
  static constexpr char BYTE_ORDER_MARK[] = "\xef\xbb\xbf";
  int games = 0;
  int inMoves = 0;
  brackets = Brackets{0, 0, 0, 0};
  game.firstLine = 1;
  currentLine = 0;
  char* line = std::strncmp(text, BYTE_ORDER_MARK, 3) == 0 ? text + 3 : text;
  while (line != nullptr) {
    char* next = cutLine(line);
    ++currentLine;
    char* start = trimmed(line);
    const int isTag = *start == '[' && !brackets.comment;
    const int isMoves =
        !isTag && *start != '\0' && *start != '%' && (*start != ';' || brackets.comment);
    if ((isTag && (inMoves || games == 0)) || (isMoves && games == 0)) {
      if (!beginGame(&games, depth)) return -1;
      inMoves = 0;
    }
    if (isTag && !readTag(start)) return -1;
    if (isMoves) {
      inMoves = 1;
      if (!readMoveText(start)) return -1;
    }
    line = next;
  }
  if (games > 0 && !(checkBracketsClosed() && analyseGame(depth))) return -1;
  return games;
}

}  // namespace

int runAnalyseCommand(int argc, char** argv) {
  int depth = ANALYSE_DEPTH;
  if (argc < 1 || argc > 2 ||
      (argc == 2 && parseNumber(argv[1], 1, MAX_SEARCH_DEPTH, &depth) == 0)) {
    std::fprintf(stderr, "usage: quorvex-tools analyse FILE.pgn [DEPTH]\n");
    return 2;
  }
  if (!readFile(argv[0])) return 1;
  const int games = analyseGames(depth);
  if (games < 0) return 1;
  if (games == 0) {
    std::fprintf(stderr, "analyse: no game in %s\n", argv[0]);
    return 1;
  }
  if (outputFull) {
    std::fprintf(stderr, "analyse: the annotated games exceed %d bytes\n", OUTPUT_LIMIT);
    return 1;
  }
  // The blank line after the last game is not written.
  std::fwrite(output, 1, outputLength - 1, stdout);
  return 0;
}
