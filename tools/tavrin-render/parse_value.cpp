/*
 * Turns option text into numbers and sizes, refusing anything but a complete value with a
 * UserError that quotes the text as given. Integers go through the floating-point parser and are
 * then narrowed, while the sides of a size are read directly as int.
 */
#include "parse_value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

[[noreturn]] void refuse(std::string_view what, std::string_view text, std::string_view reason) {
  throw UserError(std::string(what) + ": " + inQuotes(text) + " " + std::string(reason));
}

// from_chars takes no '+'; one is allowed before a digit or a point.
std::string_view withoutPlus(std::string_view text) {
  // "+5" becomes "5", but "+-5" keeps its plus and is refused, as is a lone "+".
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

bool parseWhole(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Unread characters count as failure, so "1080p" is not read as 1080.
  return error == std::errc{} && stop == end;
}

}  // namespace

double parseNumber(std::string_view text, std::string_view what) {
  const std::string_view digits = withoutPlus(text);
  const char* end = digits.data() + digits.size();
  double value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // An out-of-range number still consumes its text, so "1e999" passes here to get its own message,
  // while "1e999x" is not a number.
  if (stop != end || (error != std::errc{} && error != std::errc::result_out_of_range)) {
    refuse(what, text, "is not a number");
  }
  if (error == std::errc::result_out_of_range) refuse(what, text, "is out of range");
  // from_chars accepts "inf" and "nan", which are refused here.
  if (!std::isfinite(value)) refuse(what, text, "is not a finite number");
  return value;
}

int parseInteger(std::string_view text, std::string_view what) {
  const double number = parseNumber(text, what);
  if (number != std::trunc(number)) refuse(what, text, "is not a whole number");
  // Must precede the cast, because converting a double that does not fit an int is undefined. A
  // double holds every 32-bit int exactly, so the limits compare correctly.
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    refuse(what, text, "is out of range");
  }
  return static_cast<int>(number);
}

ImageSize parseSize(std::string_view text, std::string_view what) {
  // Splits at the first x; a second one stays in the height, so "1x2x3" fails to parse.
  const std::size_t separator = text.find_first_of("xX");
  ImageSize size;
  const bool parsed = separator != std::string_view::npos &&
                      parseWhole(text.substr(0, separator), size.width) &&
                      parseWhole(text.substr(separator + 1), size.height);
  if (!parsed) refuse(what, text, "is not a size (use WxH, e.g. 1920x1080)");
  if (size.width < 1 || size.height < 1 || size.width > kMaxImageSide || size.height > kMaxImageSide) {
    refuse(what, text, "is out of range (each side 1 to " + std::to_string(kMaxImageSide) + " pixels)");
  }
  if (!withinImageLimits(size)) {
    refuse(what, text, "is too large (at most " + std::to_string(kMaxImagePixels) + " pixels in all)");
  }
  return size;
}

}  // namespace tavrin::cli
