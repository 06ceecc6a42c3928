#include "frontend/input.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frontend/output.h"

namespace {

constexpr std::int64_t INT32_LOW = -2147483647LL - 1;
constexpr std::int64_t INT32_HIGH = 2147483647LL;

// The white space of scanf and isspace in the C locale, which the program
// never leaves.
bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

int clampToInt32(std::int64_t value) {
  if (value < INT32_LOW) return static_cast<int>(INT32_LOW);
  if (value > INT32_HIGH) return static_cast<int>(INT32_HIGH);
  return static_cast<int>(value);
}

// One more decimal digit; the magnitude stops growing just past the 32-bit
// range, so a number of any length saturates instead of overflowing.
std::int64_t appendDigit(std::int64_t magnitude, int digit) {
  if (magnitude > INT32_HIGH) return magnitude;
  return magnitude * 10 + digit;
}

int signedValue(int negative, std::int64_t magnitude) {
  return clampToInt32(negative ? -magnitude : magnitude);
}

// Skips white space on standard input; returns the first other character, or
// EOF.
int skipBlanks() {
  int c = std::getc(stdin);
  while (c != EOF && isBlank(c)) c = std::getc(stdin);
  return c;
}

// Puts back the character that ended a read, as scanf leaves its delimiter.
void pushBack(int c) {
  if (c != EOF) std::ungetc(c, stdin);
}

// The "%d" conversion on text, which sscanf would start after any white space.
int parseInteger(const char* text, int* value) {
  while (isBlank(*text)) ++text;
  int negative = 0;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  if (!isDigit(*text)) return 0;
  std::int64_t magnitude = 0;
  for (; isDigit(*text); ++text) magnitude = appendDigit(magnitude, *text - '0');
  *value = signedValue(negative, magnitude);
  return 1;
}

}  // namespace

int readToken(char* buffer, int size) {
  flushOutput();
  int c = skipBlanks();
  if (c == EOF) return 0;
  int length = 0;
  while (c != EOF && !isBlank(c)) {
    if (length < size - 1) buffer[length++] = static_cast<char>(c);
    c = std::getc(stdin);
  }
  buffer[length] = '\0';
  pushBack(c);
  return 1;
}

int readInteger(int* value) {
  flushOutput();
  int c = skipBlanks();
  int negative = 0;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(stdin);
  }
  if (!isDigit(c)) {
    pushBack(c);
    return 0;
  }
  std::int64_t magnitude = 0;
  for (; isDigit(c); c = std::getc(stdin)) magnitude = appendDigit(magnitude, c - '0');
  pushBack(c);
  *value = signedValue(negative, magnitude);
  return 1;
}

int readLine(char* buffer, int size) {
  flushOutput();
  return std::fgets(buffer, size, stdin) != nullptr;
}

int lineWasCut(const char* line, int size) {
  const std::size_t length = std::strlen(line);
  return length + 1 == static_cast<std::size_t>(size) && line[length - 1] != '\n';
}

int dropRestOfLine(char* word, int size) {
  int found = 0;
  // Collecting the rest's first word, when the first piece had none.
  bool collecting = word[0] == '\0';
  int length = 0;
  for (int c = std::getc(stdin); c != EOF && c != '\n'; c = std::getc(stdin)) {
    if (isBlank(c)) {
      collecting = collecting && length == 0;
      continue;
    }
    found = 1;
    if (collecting && length < size - 1) word[length++] = static_cast<char>(c);
  }
  if (length > 0) word[length] = '\0';
  return found;
}

int scanWord(const char* text, char* word, int size) {
  while (isBlank(*text)) ++text;
  if (*text == '\0') return 0;
  int length = 0;
  for (; *text != '\0' && !isBlank(*text); ++text) {
    if (length < size - 1) word[length++] = *text;
  }
  word[length] = '\0';
  return 1;
}

int scanCommandInteger(const char* line, const char* command, int* value) {
  std::size_t length = std::strlen(command);
  if (std::strncmp(line, command, length) != 0) return 0;
  return parseInteger(line + length, value);
}

int saturatingProduct(int value, int factor) {
  return clampToInt32(static_cast<std::int64_t>(value) * factor);
}
