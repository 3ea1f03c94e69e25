/*
 * Converts between calendar text and Julian days and derives ΔT for a Julian day. parseUtc walks a
 * Cursor left to right through the trimmed text, checks the ranges, and hands julianDay a day with
 * the time folded in as a fraction. calendarTime goes the other way; utcText takes only the date
 * from it and splits the time of day in whole milliseconds. deltaT compares against julianDay for
 * the leap-second table and uses calendarTime to reach the polynomials. Julian days begin at noon,
 * hence the half-day shifts throughout.
 */
#include "sky/instant.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tavrin::sky {
namespace {

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
  // The month must already be 1 to 12, since it indexes the table unchecked.
  constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// A reader of fixed-width decimal fields.
class Cursor {
 public:
  // Holds only a view, so the text must outlive the cursor.
  explicit Cursor(std::string_view text) : text_(text) {}

  bool done() const { return at_ == text_.size(); }
  // The '\0' at the end is neither a digit nor a separator, so number, fraction and take stop
  // there without bounds checks of their own.
  char peek() const { return done() ? '\0' : text_[at_]; }
  bool take(char c) {
    if (peek() != c) {
      return false;
    }
    ++at_;
    return true;
  }
  // Exactly `digits` decimal digits.
  std::optional<int> number(int digits) {
    int value = 0;
    for (int i = 0; i < digits; ++i) {
      const char c = peek();
      if (!std::isdigit(static_cast<unsigned char>(c))) {
        return std::nullopt;
      }
      value = value * 10 + (c - '0');
      ++at_;
    }
    return value;
  }
  // A fraction after a decimal point: its value in [0, 1); at least one digit.
  std::optional<double> fraction() {
    double value = 0;
    double scale = 0.1;
    int count = 0;
    // Nine digits at most: a tenth is left unread and makes the check below refuse the text. "25"
    // gives 2 × 0.1 + 5 × 0.01 = 0.25.
    while (std::isdigit(static_cast<unsigned char>(peek())) && count < 9) {
      value += (peek() - '0') * scale;
      scale /= 10;
      ++at_;
      ++count;
    }
    if (count == 0 || std::isdigit(static_cast<unsigned char>(peek()))) {
      return std::nullopt;
    }
    return value;
  }
  std::string_view rest() const { return text_.substr(at_); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::string_view trimmed(std::string_view s) {
  // The cast matters because isspace is undefined for negative char values, which non-ASCII bytes
  // can be.
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
    s.remove_prefix(1);
  }
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
    s.remove_suffix(1);
  }
  return s;
}

// The zone at the end, as minutes east of UTC; nothing when it is not one.
std::optional<int> zoneMinutes(Cursor& c) {
  // Comparing the whole rest, not a prefix, refuses trailing text such as "Zx".
  if (c.done() || c.rest() == "Z" || c.rest() == "z" || c.rest() == "UTC" ||
      c.rest() == " UTC" || c.rest() == " Z") {
    return 0;
  }
  const char sign = c.peek();
  if (sign != '+' && sign != '-') {
    return std::nullopt;
  }
  c.take(sign);
  const std::optional<int> hours = c.number(2);
  if (!hours || *hours > 14) {
    return std::nullopt;
  }
  int minutes = 0;
  if (!c.done()) {
    // The colon is optional, so "-0530" and "-05:30" both give -(5 × 60 + 30) = -330.
    c.take(':');
    const std::optional<int> m = c.number(2);
    if (!m || *m > 59 || !c.done()) {
      return std::nullopt;
    }
    minutes = *m;
  }
  const int total = *hours * 60 + minutes;
  return sign == '-' ? -total : total;
}

// ΔT from the Espenak–Meeus polynomials, for a decimal year.
double polynomialDeltaT(double y) {
  // The branches run in ascending years, each relying on the earlier ones having returned, and
  // each measures t from its own epoch.
  if (y < 1860) {
    const double t = y - 1800;
    return 13.72 - 0.332447 * t + 0.0068612 * t * t + 0.0041116 * t * t * t -
           0.00037436 * std::pow(t, 4) + 0.0000121272 * std::pow(t, 5) -
           0.0000001699 * std::pow(t, 6) + 0.000000000875 * std::pow(t, 7);
  }
  if (y < 1900) {
    const double t = y - 1860;
    return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t -
           0.0004473624 * std::pow(t, 4) + std::pow(t, 5) / 233174.0;
  }
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
           0.000197 * std::pow(t, 4);
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
  }
  if (y < 1961) {
    const double t = y - 1950;
    return 29.07 + 0.407 * t - t * t / 233.0 + t * t * t / 2547.0;
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + 1.067 * t - t * t / 260.0 - t * t * t / 718.0;
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
           0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  // For 2100, u is 2.8, giving -20 + 250.88 - 28.14 = 202.74 seconds.
  const double u = (y - 1820) / 100.0;
  return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

// TAI − UTC from the first day of each step, from 1972 on.
struct LeapStep {
  int year, month, seconds;
};

// Must stay in ascending date order, because deltaT keeps the last step it has reached.
constexpr std::array<LeapStep, 28> leapSteps{{
    {1972, 1, 10}, {1972, 7, 11}, {1973, 1, 12}, {1974, 1, 13}, {1975, 1, 14}, {1976, 1, 15},
    {1977, 1, 16}, {1978, 1, 17}, {1979, 1, 18}, {1980, 1, 19}, {1981, 7, 20}, {1982, 7, 21},
    {1983, 7, 22}, {1985, 7, 23}, {1988, 1, 24}, {1990, 1, 25}, {1991, 1, 26}, {1992, 7, 27},
    {1993, 7, 28}, {1994, 7, 29}, {1996, 1, 30}, {1997, 7, 31}, {1999, 1, 32}, {2006, 1, 33},
    {2009, 1, 34}, {2012, 7, 35}, {2015, 7, 36}, {2017, 1, 37},
}};

}  // namespace

double julianDay(int year, int month, double day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  // b is the Gregorian century correction. Noon on 2000-01-01 becomes year 1999, month 13, with a
  // = 19 and b = -13: 2452653 + 428 + 1.5 - 13 - 1524.5 = 2451545.0.
  const int a = static_cast<int>(std::floor(year / 100.0));
  const int b = 2 - a + static_cast<int>(std::floor(a / 4.0));
  return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b - 1524.5;
}

CalendarTime calendarTime(double jd) {
  const double shifted = jd + 0.5;
  const double z = std::floor(shifted);
  const double f = shifted - z;
  const double alpha = std::floor((z - 1867216.25) / 36524.25);
  const double a = z + 1 + alpha - std::floor(alpha / 4);
  const double b = a + 1524;
  const double c = std::floor((b - 122.1) / 365.25);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  const int day = static_cast<int>(b - d - std::floor(30.6001 * e));
  // e runs from 4 for March to 15 for February, so 13 is December and 14 is January of the next
  // counted year.
  const int month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  const int year = static_cast<int>(month > 2 ? c - 4716 : c - 4715);
  const double seconds = f * 86400.0;
  const int hour = static_cast<int>(seconds / 3600);
  const int minute = static_cast<int>((seconds - hour * 3600) / 60);
  return {year, month, day, hour, minute, seconds - hour * 3600 - minute * 60};
}

std::string utcText(double jd) {
  constexpr std::int64_t msPerDay = 86'400'000;
  // The civil day starts at the Julian day's half.
  const double shifted = jd + 0.5;
  double day = std::floor(shifted);
  std::int64_t ms = std::llround((shifted - day) * static_cast<double>(msPerDay));
  // An instant under half a millisecond before midnight rounds up to a full day; without the carry
  // it would print as 24:00:00.000.
  if (ms == msPerDay) {
    day += 1;
    ms = 0;
  }
  const CalendarTime date = calendarTime(day - 0.5);
  // Each call leaves the remainder in ms, so units must go from largest to smallest: 65,820,000
  // gives 18 hours, then 17 minutes, then 0 seconds.
  const auto field = [&ms](std::int64_t unit) {
    const auto count = static_cast<int>(ms / unit);
    ms %= unit;
    return count;
  };
  const int hour = field(3'600'000);
  const int minute = field(60'000);
  const int second = field(1000);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year, date.month,
                date.day, hour, minute, second, static_cast<int>(ms));
  return text;
}

std::optional<double> parseUtc(std::string_view text) {
  Cursor c(trimmed(text));
  const std::optional<int> year = c.number(4);
  if (!year || !c.take('-')) {
    return std::nullopt;
  }
  const std::optional<int> month = c.number(2);
  if (!month || !c.take('-')) {
    return std::nullopt;
  }
  const std::optional<int> day = c.number(2);
  // take advances only on a match, so exactly one separator is consumed.
  if (!day || !(c.take('T') || c.take('t') || c.take(' '))) {
    return std::nullopt;
  }
  const std::optional<int> hour = c.number(2);
  if (!hour || !c.take(':')) {
    return std::nullopt;
  }
  const std::optional<int> minute = c.number(2);
  if (!minute) {
    return std::nullopt;
  }
  double second = 0;
  if (c.take(':')) {
    const std::optional<int> whole = c.number(2);
    if (!whole) {
      return std::nullopt;
    }
    second = *whole;
    if (c.take('.') || c.take(',')) {
      const std::optional<double> part = c.fraction();
      if (!part) {
        return std::nullopt;
      }
      second += *part;
    }
  }
  const std::optional<int> zone = zoneMinutes(c);
  // The month test comes before daysIn so that short-circuiting guards its table index. A leap
  // second written as 23:59:60 is refused.
  if (!zone || *month < 1 || *month > 12 || *day < 1 || *day > daysIn(*year, *month) ||
      *hour > 23 || *minute > 59 || second >= 60) {
    return std::nullopt;
  }
  // The fraction may fall below 0 or reach past 1 when the zone crosses midnight; julianDay adds
  // the day linearly, so 2024-01-01 00:30+01:00 lands on 23:30 of 31 December.
  const double dayFraction = (*hour * 3600.0 + (*minute - *zone) * 60.0 + second) / 86400.0;
  return julianDay(*year, *month, *day + dayFraction);
}

double deltaT(double jd) {
  if (jd >= julianDay(1972, 1, 1) && jd < julianDay(2030, 1, 1)) {
    int tai = leapSteps.front().seconds;
    // No early exit: later steps overwrite earlier ones. The last day of 2016 yields 36 + 32.184 =
    // 68.184, the next day 69.184.
    for (const LeapStep& step : leapSteps) {
      if (jd >= julianDay(step.year, step.month, 1)) {
        tai = step.seconds;
      }
    }
    return tai + 32.184;
  }
  const CalendarTime when = calendarTime(jd);
  // Taken at mid-month, so the polynomial result is constant within a month; July 1950 becomes
  // about 1950.54.
  const double year = when.year + (when.month - 0.5) / 12.0;
  return polynomialDeltaT(year);
}

}  // namespace tavrin::sky
