/*
 * Turns the text of a label into a flat list of statements and answers lookups in it. parse()
 * strips comments, walks the lines, joins values that run over several lines, and keeps a stack of
 * open blocks so that a statement can record the innermost one. Keys and block names are
 * upper-cased both there and in find(), which makes lookups case-insensitive. Values keep their
 * case, quotes and units until unquoted(), leadingNumber() or unitOf() takes them apart.
 */
#include "pds_label.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "input_file.h"

namespace tavrin::elevation {
namespace {

// Detached labels are a few kilobytes; anything this large is not one.
constexpr std::uint64_t kMaxLabelBytes = 16 << 20;

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Comments are /* … */ and may not sit inside quoted text.
std::string withoutComments(std::string_view text) {
  std::string kept;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!quoted && text.compare(i, 2, "/*") == 0) {
      const auto end = text.find("*/", i + 2);
      // A comment that is not closed swallows the rest of the text.
      if (end == std::string_view::npos) break;
      // This is the closing '/'; the loop's own ++i then steps past it.
      i = end + 1;
      continue;
    }
    if (text[i] == '"') quoted = !quoted;
    kept.push_back(text[i]);
  }
  return kept;
}

// A value is complete once its quotes are closed and its braces and parentheses balanced;
// otherwise it continues on the next line. Fed line by line, so a long value costs its length.
class ValueEnd {
 public:
  void scan(std::string_view text) {
    for (const char c : text) {
      if (c == '"') quoted_ = !quoted_;
      // Brackets inside quotes are plain text and must not change the depth.
      if (quoted_) continue;
      if (c == '{' || c == '(') ++depth_;
      if (c == '}' || c == ')') --depth_;
    }
  }
  // A depth below 0 counts as complete too, so a stray closing bracket does not make the value
  // swallow the lines after it.
  bool complete() const { return !quoted_ && depth_ <= 0; }

 private:
  bool quoted_ = false;
  long depth_ = 0;
};

}  // namespace

std::string upperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

PdsLabel PdsLabel::read(const std::filesystem::path& path) {
  const std::vector<unsigned char> bytes = readInputFile(path, 0, kMaxLabelBytes);
  return parse({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

PdsLabel PdsLabel::parse(std::string_view text) {
  PdsLabel label;
  std::vector<std::string> objects;
  // The views below point into this string, so it has to outlive the loop.
  const std::string plain = withoutComments(text);
  std::string_view rest = plain;
  while (!rest.empty()) {
    auto lineEnd = rest.find('\n');
    std::string_view line = rest.substr(0, lineEnd);
    rest = lineEnd == std::string_view::npos ? std::string_view{} : rest.substr(lineEnd + 1);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      // END stops the parse only on a line without '='; other such lines, blank ones included, are
      // skipped.
      if (upperCase(trimmed(line)) == "END") break;
      continue;
    }
    const std::string key = upperCase(trimmed(line.substr(0, equals)));
    std::string value(trimmed(line.substr(equals + 1)));
    ValueEnd end;
    end.scan(value);
    // Joins lines with one space: "(1, 2," leaves depth 1, the next line "3)" brings it to 0, and
    // the value is "(1, 2, 3)". A value that is not closed runs to the end of the text.
    while (!end.complete() && !rest.empty()) {
      lineEnd = rest.find('\n');
      const std::string_view more = trimmed(rest.substr(0, lineEnd));
      value += ' ';
      value += more;
      end.scan(more);
      rest = lineEnd == std::string_view::npos ? std::string_view{} : rest.substr(lineEnd + 1);
    }
    if (key == "OBJECT" || key == "GROUP") {
      objects.push_back(upperCase(unquoted(value)));
    } else if ((key == "END_OBJECT" || key == "END_GROUP") && !objects.empty()) {
      // Closes the innermost open block, whatever name the line gives.
      objects.pop_back();
    } else {
      label.statements_.push_back({objects.empty() ? "" : objects.back(), key, value});
    }
  }
  return label;
}

std::optional<std::string> PdsLabel::find(std::string_view object, std::string_view key) const {
  const std::string wantedObject = upperCase(object);
  const std::string wantedKey = upperCase(key);
  for (const Statement& statement : statements_) {
    // With duplicates the first statement in label order wins.
    if (statement.key == wantedKey && (wantedObject.empty() || statement.object == wantedObject)) {
      return statement.value;
    }
  }
  return std::nullopt;
}

std::string unquoted(std::string_view value) {
  value = trimmed(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(trimmed(value));
}

std::optional<double> leadingNumber(std::string_view value) {
  value = trimmed(value);
  // std::from_chars takes no leading '+'.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  double number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc{}) return std::nullopt;
  const std::string_view after = trimmed(std::string_view(end, value.data() + value.size() - end));
  // Only a unit may follow the number: "5 <km>" gives 5, while "2024-04-08" gives nothing although
  // it starts with digits.
  if (!after.empty() && after.front() != '<') return std::nullopt;
  return number;
}

std::string unitOf(std::string_view value) {
  const auto open = value.find('<');
  // Without a '<' the search starts at npos and finds nothing, so the test below covers both.
  const auto close = value.find('>', open);
  if (open == std::string_view::npos || close == std::string_view::npos) return "";
  return upperCase(trimmed(value.substr(open + 1, close - open - 1)));
}

}  // namespace tavrin::elevation
