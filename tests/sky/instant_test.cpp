/*
 * Checks the conversion of UTC text to Julian days and back, and the values of deltaT in seconds.
 * parseUtc is held first to julianDay, then to text it must refuse. The utcText tests get their
 * input from parseUtc, so a failure there can come from either direction. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "sky/instant.h"

namespace tavrin::sky {
namespace {

constexpr double minute = 1.0 / 1440.0;

TEST(ParseUtc, TheFormsItReads) {
  const double lisbon = julianDay(2024, 10, 17 + (21 + 40 / 60.0) / 24);
  struct Case {
    const char* text;
    double expected;
  };
  // Offsets are subtracted to reach UTC: 16:10 at -0530 is 16:10 + 5:30 = 21:40.
  const Case cases[] = {
      {"2024-10-17T21:40:00Z", lisbon},
      {"2024-10-17 21:40", lisbon},
      {"  2024-10-17t21:40z ", lisbon},
      {"2024-10-17T22:40+01:00", lisbon},
      {"2024-10-17T16:10-0530", lisbon},
      {"2024-10-17T23:40:00+02", lisbon},
      {"2024-10-17 21:40 UTC", lisbon},
      {"2024-10-17T21:40:30.5Z", lisbon + 30.5 / 86400},
      {"2024-02-29T00:00", julianDay(2024, 2, 29)},
  };
  for (const Case& c : cases) {
    const std::optional<double> jd = parseUtc(c.text);
    // Ends the whole test at the first refusal, since the next line dereferences the optional.
    ASSERT_TRUE(jd.has_value()) << c.text;
    // The tolerance is about 60 µs; neighbouring doubles at this Julian day are already some 40 µs
    // apart.
    EXPECT_NEAR(*jd, c.expected, 1e-6 * minute) << c.text;
  }
}

TEST(ParseUtc, TextThatIsNotAnInstant) {
  for (const char* text : {"", "tomorrow", "2024-10-17", "2024-10-17T", "2024-10-17T21",
                           "2024-10-17T21:4", "24-10-17T21:40", "2024/10/17 21:40",
                           "2024-13-01T00:00", "2023-02-29T00:00", "2024-04-31T00:00",
                           "2024-10-17T24:00", "2024-10-17T21:60", "2024-10-17T21:40:60",
                           "2024-10-17T21:40:00.Z", "2024-10-17T21:40+25:00",
                           "2024-10-17T21:40+01:00x", "2024-10-17T21:40 Lisbon",
                           "2024-10-17T21:40:00.12345678901Z", "\xff\xfe"}) {
    EXPECT_FALSE(parseUtc(text).has_value()) << text;
  }
}

// Most minutes are not exact binary fractions of a day, so cutting digits off instead of rounding
// could print 59.999 of the minute before.
TEST(UtcText, EveryWholeMinuteOfADayPrintsAsItself) {
  for (int m = 0; m < 1440; ++m) {
    char text[32];
    std::snprintf(text, sizeof text, "2024-01-01T%02d:%02d", m / 60, m % 60);
    const std::optional<double> jd = parseUtc(text);
    ASSERT_TRUE(jd.has_value()) << text;
    EXPECT_EQ(utcText(*jd), std::string(text) + ":00.000Z");
  }
}

TEST(UtcText, RoundsTheWholeInstantToTheMillisecond) {
  struct Case {
    const char* given;
    const char* shown;
  };
  // The carry must reach every field: 23:59:59.9996 rounds to 24:00:00.000, which has to become
  // the next day, month or year, with leap years respected. By contrast, 59.9993 stays at 59.999.
  const Case cases[] = {
      {"2023-12-31T23:59:59.9996Z", "2024-01-01T00:00:00.000Z"},
      {"2024-01-31T23:59:59.9996Z", "2024-02-01T00:00:00.000Z"},
      {"2024-02-28T23:59:59.9999Z", "2024-02-29T00:00:00.000Z"},
      {"2024-02-29T23:59:59.9999Z", "2024-03-01T00:00:00.000Z"},
      {"2023-02-28T23:59:59.9999Z", "2023-03-01T00:00:00.000Z"},
      {"2024-06-30T13:59:59.9997Z", "2024-06-30T14:00:00.000Z"},
      {"2024-06-30T13:59:59.9993Z", "2024-06-30T13:59:59.999Z"},
      {"2024-06-30T13:05:07.0421Z", "2024-06-30T13:05:07.042Z"},
      {"2024-01-01T00:00+14:00", "2023-12-31T10:00:00.000Z"},
      {"1800-01-01T00:00Z", "1800-01-01T00:00:00.000Z"},
      {"2150-12-31T23:59:59.9998Z", "2151-01-01T00:00:00.000Z"},
  };
  for (const Case& c : cases) {
    const std::optional<double> jd = parseUtc(c.given);
    ASSERT_TRUE(jd.has_value()) << c.given;
    EXPECT_EQ(utcText(*jd), c.shown) << c.given;
  }
}

TEST(DeltaT, LeapSecondsWhereUtcHasThemPolynomialsElsewhere) {
  // 32.184 s between TT and TAI plus 37 s between TAI and UTC; in June 1972 the latter was 10 s,
  // giving 42.184.
  EXPECT_DOUBLE_EQ(deltaT(julianDay(2024, 4, 8)), 69.184);
  EXPECT_DOUBLE_EQ(deltaT(julianDay(1972, 6, 30)), 42.184);
  // The polynomials' values at published points.
  EXPECT_NEAR(deltaT(julianDay(1900, 1, 15)), -2.7, 0.2);
  EXPECT_NEAR(deltaT(julianDay(1950, 7, 1)), 29.1, 0.3);
  EXPECT_NEAR(deltaT(julianDay(2100, 7, 1)), 203, 2);
}

}  // namespace
}  // namespace tavrin::sky
