/*
 * Lays out a label with a wrapped text beside or below it: the text is cut into words, the words
 * are packed greedily into lines, and each line is then indented.
 */
#include "text_wrap.h"

#include <vector>

namespace tavrin::cli {
namespace {

// Runs of spaces count as one; the views point into `text`.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  std::size_t start = text.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    const std::size_t end = text.find(' ', start);
    found.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    start = end == std::string_view::npos ? end : text.find_first_not_of(' ', end);
  }
  return found;
}

std::vector<std::string> wrapped(std::string_view text, std::size_t lineWidth) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string_view word : words(text)) {
    // A word longer than the width gets its own line, uncut.
    if (!line.empty() && line.size() + 1 + word.size() > lineWidth) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::string hangingIndent(std::string_view label, std::string_view text, std::size_t column, std::size_t width) {
  // Avoids unsigned wrap-around; a width of 1 puts each word on its own line.
  const std::vector<std::string> lines = wrapped(text, width > column ? width - column : 1);
  // Leaves at least two spaces: at column 10 a label of 8 fits, one of 9 does not.
  const bool besideLabel = label.size() + 2 <= column;
  std::string out(label);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += i == 0 && besideLabel ? std::string(column - label.size(), ' ') : "\n" + std::string(column, ' ');
    out += lines[i];
  }
  return out + '\n';
}

}  // namespace tavrin::cli
