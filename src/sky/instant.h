#pragma once

#include <optional>
#include <string>
#include <string_view>

// Dates and times on the Julian day count: UTC text in, Julian days and ΔT out.
namespace tavrin::sky {

// The Julian day of a proleptic Gregorian calendar date and time of day (fractional day).
double julianDay(int year, int month, double day);

// The calendar date of a Julian day, for reports: year, month, day, hour, minute, second.
struct CalendarTime {
  int year, month, day, hour, minute;
  double second;
};
CalendarTime calendarTime(double julianDay);

// A UTC Julian day as ISO 8601 text to the millisecond, "2024-04-08T18:17:00.000Z": the instant
// rounded as a whole to the nearest millisecond, carried into the date, so that every field
// shows a time that exists.
std::string utcText(double julianDay);

// An ISO 8601 date and time read as UTC: "2024-10-17T21:40:00Z", "2024-10-17 21:40", seconds
// optional (with a fraction), "Z", "UTC" or an offset "+01:00" / "-0530" / "+01" at the end; no
// zone means UTC. Surrounding spaces are ignored. Returns the Julian day (UTC), or nothing
// when the text is not such a time or names a date that does not exist.
std::optional<double> parseUtc(std::string_view text);

// The forms parseUtc reads, as messages name them.
inline constexpr std::string_view utcForms =
    "a UTC date and time such as 2024-10-17T21:40:00Z or 2024-10-17 21:40 (seconds optional, an "
    "offset such as +01:00 allowed)";

// The first and last years the sky is computed for.
inline constexpr int firstYear = 1800;
inline constexpr int lastYear = 2150;

// ΔT = TT − UT in seconds at a UTC Julian day: from the leap seconds where UTC has them
// (1972–2030, UT1 taken as UTC), elsewhere from the Espenak–Meeus polynomials.
double deltaT(double julianDayUtc);

}  // namespace tavrin::sky
