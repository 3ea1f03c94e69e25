/*
 * Builds a shell command line from words, each wrapped in single quotes.
 */
#include "shell_quote.h"

namespace tavrin::cli {

// The word it's becomes 'it'\''s', and an empty word becomes '', so it still counts as an
// argument.
std::string shellQuoted(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string shellCommand(std::span<const std::string> words) {
  std::string command;
  for (const std::string& word : words) {
    if (!command.empty()) command += ' ';
    command += shellQuoted(word);
  }
  return command;
}

}  // namespace tavrin::cli
