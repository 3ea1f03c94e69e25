/*
 * Turns the text of a frame range into the list of frame numbers it names. parseRange reads the
 * text front to back through takeInteger and takeChar, which shorten a view as they consume it,
 * and gives back first, last and step. parseFrameRange then checks the order and the count before
 * it reserves memory for the list. Text that doesn't fit ends in refuse, which throws with the
 * whole text quoted.
 */
#include "frame_range.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

[[noreturn]] void refuse(std::string_view text, std::string_view reason) {
  throw UserError("frame range " + inQuotes(text) + ": " + std::string(reason));
}

// Reads an integer (optionally negative) from the front of `rest` and drops it from `rest`.
std::optional<int> takeInteger(std::string_view& rest) {
  int value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc{}) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return value;
}

bool takeChar(std::string_view& rest, char c) {
  if (!rest.starts_with(c)) return false;
  rest.remove_prefix(1);
  return true;
}

struct Range {
  int first = 0;
  int last = 0;
  int step = 1;
};

Range parseRange(std::string_view text) {
  constexpr std::string_view kForms = "expected N, A-B or A-B:STEP (e.g. 12, 1-100 or 1-100:5)";
  std::string_view rest = text;
  const std::optional<int> first = takeInteger(rest);
  if (!first) refuse(text, kForms);
  Range range{*first, *first, 1};
  if (takeChar(rest, '-')) {
    const std::optional<int> last = takeInteger(rest);
    if (!last) refuse(text, kForms);
    range.last = *last;
    if (takeChar(rest, ':')) {
      const std::optional<int> step = takeInteger(rest);
      if (!step) refuse(text, kForms);
      if (*step < 1) refuse(text, "the step must be at least 1");
      range.step = *step;
    }
  }
  // Leftover text such as the ":2" of "5:2" is refused, since a step is read only after a second
  // number.
  if (!rest.empty()) refuse(text, kForms);
  return range;
}

}  // namespace

std::vector<int> parseFrameRange(std::string_view text) {
  const Range range = parseRange(text);
  if (range.first > range.last) refuse(text, "empty (the first frame comes after the last)");
  // 64 bits, since the span between two ints can overflow an int. For 1-10:4 this is 9 / 4 + 1 = 3
  // frames: 1, 5 and 9.
  const std::int64_t count = (std::int64_t{range.last} - range.first) / range.step + 1;
  if (count > kMaxFrames) refuse(text, "more than " + std::to_string(kMaxFrames) + " frames");
  std::vector<int> frames;
  frames.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) frames.push_back(static_cast<int>(range.first + i * range.step));
  return frames;
}

}  // namespace tavrin::cli
