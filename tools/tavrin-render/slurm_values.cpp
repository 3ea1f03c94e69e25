/*
 * Checks time and partition texts before they are handed to Slurm. A time is split at its first
 * dash into days and a clock part, the clock part at its colons, and each piece has to be a plain
 * number; a piece that fails leaves the result empty, and parseSlurmTime turns that into one
 * UserError.
 */
#include "slurm_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

// The whole text has to be a number from 0 to 1,000,000: "5x", "+5" and "" give nothing. The upper
// bound keeps the later multiplications far from overflow.
std::optional<long long> field(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value < 0 || value > 1'000'000) return std::nullopt;
  return value;
}

// Keeps empty parts, so "a,,b" gives three and an empty text gives one. The result is never empty,
// which the size() - 1 lookups in clockSeconds rely on.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Seconds of "MM", "MM:SS" or "HH:MM:SS"; with days, "HH", "HH:MM" or "HH:MM:SS".
std::optional<long long> clockSeconds(std::string_view text, bool afterDays) {
  const std::vector<std::string_view> parts = split(text, ':');
  if (parts.size() > 3) return std::nullopt;
  std::vector<long long> values;
  for (const std::string_view part : parts) {
    const std::optional<long long> value = field(part);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  // The row is picked by the number of parts: "90" is 90 × 60 = 5400 s, and "1:30" is 60 + 30 = 90
  // s.
  static constexpr long long kUnits[3][3] = {{60, 0, 0}, {60, 1, 0}, {3600, 60, 1}};
  // After days the first part is hours: "1-12:30" is 86400 + 43200 + 1800 = 131400 s.
  static constexpr long long kUnitsAfterDays[3][3] = {{3600, 0, 0}, {3600, 60, 0}, {3600, 60, 1}};
  const auto& units = afterDays ? kUnitsAfterDays[parts.size() - 1] : kUnits[parts.size() - 1];
  long long seconds = 0;
  for (std::size_t i = 0; i < values.size(); ++i) seconds += values[i] * units[i];
  return seconds;
}

}  // namespace

std::chrono::seconds parseSlurmTime(std::string_view text, std::string_view option, bool unlimitedAllowed) {
  if (unlimitedAllowed && (text == "UNLIMITED" || text == "INFINITE")) return std::chrono::seconds{0};
  std::optional<long long> seconds;
  if (const std::size_t dash = text.find('-'); dash == std::string_view::npos) {
    seconds = clockSeconds(text, false);
  } else if (const std::optional<long long> days = field(text.substr(0, dash))) {
    const std::optional<long long> rest = clockSeconds(text.substr(dash + 1), true);
    if (rest) seconds = *days * 86400 + *rest;
  }
  // Zero is refused because it is the value returned for UNLIMITED.
  if (!seconds || *seconds == 0) {
    throw UserError(std::string(option) + " " + inQuotes(text) +
                    ": expected minutes, MM:SS, HH:MM:SS or D-HH[:MM[:SS]] (e.g. 90 or 1-12:00:00)" +
                    (unlimitedAllowed ? ", or UNLIMITED" : ""));
  }
  return std::chrono::seconds{*seconds};
}

std::string parsePartition(std::string_view text, std::string_view option) {
  // Takes unsigned char because std::isalnum is undefined for negative values.
  const auto allowed = [](unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.'; };
  for (const std::string_view name : split(text, ',')) {
    if (name.empty() || !std::ranges::all_of(name, allowed)) {
      throw UserError(std::string(option) + " " + inQuotes(text) +
                      ": expected a partition name (letters, digits, '_', '-', '.'), or several separated by commas");
    }
  }
  return std::string(text);
}

}  // namespace tavrin::cli
