/*
 * Expands the frame-number fields of a file name into digits. Both public functions go through
 * parse, which cuts the name into stretches of literal text, each but the last followed by a
 * field; expansion then joins them again with the frame number filled in. A % sequence that is not
 * understood throws UserError, so even asking whether a name has a pattern can throw.
 */
#include "frame_pattern.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

// A name split into literal text and frame-number fields.
struct Piece {
  std::string text;
  // The field comes after the text; width 0 asks for no padding.
  std::optional<int> frameWidth;  // set for a frame-number field
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

[[noreturn]] void refuse(std::string_view name, std::string_view sequence) {
  throw UserError("file name " + inQuotes(name) + ": unsupported " + inQuotes(sequence) +
                  " (a frame number is written as a run of #, %d or %04d; a literal % as %%)");
}

// The refused sequence as the message shows it: '%' up to its conversion letter.
std::string_view sequenceAt(std::string_view rest) {
  // Starts past the leading %. The min below covers a name that ends before a letter, such as one
  // ending in %05.
  std::size_t end = 1;
  while (end < rest.size() && !isLetter(rest[end]) && rest[end] != '%') ++end;
  return rest.substr(0, std::min(end + 1, rest.size()));
}

// Reads the sequence at name[at] == '%' and moves past it: %% gives nothing, %d width 0,
// %0Nd width N.
std::optional<int> printfField(std::string_view name, std::size_t& at) {
  const std::string_view rest = name.substr(at);
  if (rest.starts_with("%%")) {
    at += 2;
    return std::nullopt;
  }
  if (rest.starts_with("%d")) {
    at += 2;
    return 0;
  }
  // Exactly one width digit, 1 to 9: %04d gives 4, while %4d, %00d and %012d are refused.
  if (rest.size() >= 4 && rest[1] == '0' && rest[2] >= '1' && rest[2] <= '9' && rest[3] == 'd') {
    at += 4;
    return rest[2] - '0';
  }
  refuse(name, sequenceAt(rest));
}

std::vector<Piece> parse(std::string_view name) {
  // Begins with one empty piece, and each field opens another, so back() is always valid.
  // shot.####.exr becomes "shot." with width 4, then ".exr" without a field.
  std::vector<Piece> pieces(1);
  const auto field = [&pieces](int width) {
    pieces.back().frameWidth = width;
    pieces.emplace_back();
  };
  for (std::size_t at = 0; at < name.size();) {
    if (name[at] == '#') {
      const std::size_t end = name.find_first_not_of('#', at);
      const std::size_t run = (end == std::string_view::npos ? name.size() : end) - at;
      field(static_cast<int>(run));
      at += run;
    } else if (name[at] == '%') {
      if (const std::optional<int> width = printfField(name, at)) {
        field(*width);
      } else {
        pieces.back().text += '%';
      }
    } else {
      pieces.back().text += name[at++];
    }
  }
  return pieces;
}

std::string padded(int frame, int width) {
  // Widened before std::abs because the lowest int has no positive counterpart in int.
  const std::string digits = std::to_string(std::abs(static_cast<long long>(frame)));
  const std::string sign = frame < 0 ? "-" : "";
  const std::size_t wanted = static_cast<std::size_t>(width);
  const std::size_t used = sign.size() + digits.size();
  // The sign counts towards the width: frame -7 at width 4 gives -007. Longer numbers are never
  // cut, and the comparison keeps the unsigned subtraction from wrapping.
  return sign + std::string(wanted > used ? wanted - used : 0, '0') + digits;
}

}  // namespace

// More than one piece means at least one field; an escaped %% only adds text.
bool hasFramePattern(std::string_view name) { return parse(name).size() > 1; }

std::string expandFramePattern(std::string_view name, int frame) {
  std::string expanded;
  for (const Piece& piece : parse(name)) {
    expanded += piece.text;
    if (piece.frameWidth) expanded += padded(frame, *piece.frameWidth);
  }
  return expanded;
}

}  // namespace tavrin::cli
