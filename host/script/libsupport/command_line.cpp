/*
 * Splits a command line into words. The first word is read by ProgramName, which takes no escapes.
 * Each later word is read by Argument, which hands every run of backslashes to Backslashes and
 * toggles quoting on bare quotes. The index i is passed by reference through every helper, so each
 * one starts where the last stopped.
 */
#include "host/script/libsupport/command_line.h"

namespace tvx {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view line, size_t& i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
}

std::string ProgramName(std::string_view line, size_t& i) {
  std::string word;
  // A quoted name ends at the closing quote, but the loop below still takes any non-blank text
  // after it, so "a b"c gives a bc.
  if (line[i] == '"') {
    for (++i; i < line.size() && line[i] != '"'; ++i) word += line[i];
    if (i < line.size()) ++i;
  }
  for (; i < line.size() && !IsBlank(line[i]); ++i) word += line[i];
  return word;
}

// A run of backslashes at i, with what follows it.
void Backslashes(std::string_view line, size_t& i, std::string& word) {
  size_t n = 0;
  while (i < line.size() && line[i] == '\\') ++n, ++i;
  if (i < line.size() && line[i] == '"') {
    word.append(n / 2, '\\');
    if (n % 2) {
      word += '"';
      ++i;
    }
    return;  // an even run leaves the quote to group
  }
  word.append(n, '\\');
}

std::string Argument(std::string_view line, size_t& i) {
  std::string word;
  bool quoted = false;
  while (i < line.size() && (quoted || !IsBlank(line[i]))) {
    char c = line[i];
    if (c == '\\') {
      Backslashes(line, i, word);
    } else if (c == '"') {
      // Inside quotes, "" is one literal quote and quoting stays on: "a""b" gives a"b.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        word += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    } else {
      word += c;
      ++i;
    }
  }
  return word;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  SkipBlanks(line, i);
  if (i == line.size()) return words;
  words.push_back(ProgramName(line, i));
  for (SkipBlanks(line, i); i < line.size(); SkipBlanks(line, i)) words.push_back(Argument(line, i));
  return words;
}

}  // namespace tvx
