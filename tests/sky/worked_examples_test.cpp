// The almanac's worked examples, to the digits the book prints.

#include <gtest/gtest.h>

#include "sky/degrees.h"
#include "sky/instant.h"
#include "sky/libration.h"
#include "sky/moon_position.h"
#include "sky/nutation.h"
#include "sky/sky_view.h"
#include "sky/sun_position.h"

namespace tavrin::sky {
namespace {

// Counted in degrees: dividing a result in degrees by it gives arcseconds, and multiplying a
// tolerance by it gives degrees.
constexpr double arcsecond = 1.0 / 3600.0;

// Minutes and seconds are added to d as they stand, so a negative angle needs the sign on all
// three. dms(13, 10, 46.3668) is 13.1795463.
double dms(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }

TEST(WorkedExamples, JulianDaysBothWays) {
  // The day carries the time as its fraction. Julian days begin at noon, so midnight falls on .5:
  // 2436115.5 + 0.81 = 2436116.31.
  EXPECT_DOUBLE_EQ(julianDay(1957, 10, 4.81), 2436116.31);
  EXPECT_DOUBLE_EQ(julianDay(2000, 1, 1.5), 2451545.0);
  EXPECT_DOUBLE_EQ(julianDay(1600, 12, 31), 2305812.5);
  const CalendarTime t = calendarTime(2436116.31);
  EXPECT_EQ(t.year, 1957);
  EXPECT_EQ(t.month, 10);
  EXPECT_EQ(t.day, 4);
  // 0.81 of a day is 69984 s, or 19:26:24. Comparing the total lets a rounding to 19:26:23.9999
  // pass, which a field-by-field check would refuse.
  EXPECT_NEAR(t.hour * 3600 + t.minute * 60 + t.second, 0.81 * 86400, 1e-3);
}

// The expected times are in hours, and 15 degrees to the hour converts them. The tolerance is
// 0.0001 s of time, or 0.0015 arcseconds.
TEST(WorkedExamples, SiderealTimeAtGreenwich) {
  // 1987 April 10, 0h and 19h21m UT.
  EXPECT_NEAR(meanSiderealTime(2446895.5), 15 * dms(13, 10, 46.3668), 0.0001 * 15 * arcsecond);
  EXPECT_NEAR(meanSiderealTime(julianDay(1987, 4, 10 + (19 + 21 / 60.0) / 24)),
              15 * dms(8, 34, 57.0896), 0.0001 * 15 * arcsecond);
}

TEST(WorkedExamples, NutationAndObliquity) {
  const Nutation n = nutation(centuries(2446895.5));
  EXPECT_NEAR(n.longitude / arcsecond, -3.788, 0.001);
  EXPECT_NEAR(n.obliquity / arcsecond, 9.443, 0.001);
  EXPECT_NEAR(n.meanObliquity, dms(23, 26, 27.407), 0.001 * arcsecond);
  // The mean value plus the nutation in obliquity: 27.407 + 9.443 = 36.850 arcseconds.
  EXPECT_NEAR(n.trueObliquity, dms(23, 26, 36.850), 0.001 * arcsecond);
}

TEST(WorkedExamples, SunFromTheEarthsSeries) {
  // 1992 October 13.0 TD.
  const double T = centuries(2448908.5);
  const Heliocentric earth = earthHeliocentric(T);
  // In radians and not reduced to one turn: -43.6348 is -2500.093 degrees, which seven added turns
  // bring to 19.907.
  EXPECT_NEAR(earth.longitude, -43.63484796, 2e-8);
  EXPECT_NEAR(earth.latitude, -0.00000312, 1e-8);
  EXPECT_NEAR(earth.distanceAu, 0.99760775, 1e-8);
  const Nutation n = nutation(T);
  const SunPosition sun = sunPosition(T, n);
  const double eps = n.trueObliquity;
  // From ecliptic to equatorial coordinates. atan2 keeps the quadrant but stops at 180, so the
  // wrap is needed to reach 198.378.
  const double alpha = wrap360(atan2Deg(cosDeg(eps) * sinDeg(sun.longitude) -
                                            tanDeg(sun.latitude) * sinDeg(eps),
                                        cosDeg(sun.longitude)));
  const double delta = asinDeg(sinDeg(sun.latitude) * cosDeg(eps) +
                               cosDeg(sun.latitude) * sinDeg(eps) * sinDeg(sun.longitude));
  EXPECT_NEAR(alpha, 198.378178, 1e-6);
  EXPECT_NEAR(delta, -7.783871, 1e-6);
}

TEST(WorkedExamples, MoonFromTheLunarSeries) {
  // 1992 April 12.0 TD.
  const double T = centuries(2448724.5);
  const MoonPosition moon = moonPosition(T);
  EXPECT_NEAR(moon.longitude, 133.162655, 1e-6);
  EXPECT_NEAR(moon.latitude, -3.229126, 1e-6);
  EXPECT_NEAR(moon.distanceKm, 368409.7, 0.05);
  EXPECT_NEAR(nutation(T).longitude, 0.004610, 1e-6);
}

TEST(WorkedExamples, LibrationAndAxis) {
  // 1992 April 12.0 TD, geocentric.
  const double T = centuries(2448724.5);
  const Nutation n = nutation(T);
  const MoonPosition moon = moonPosition(T);
  // The longitude from moonPosition leaves nutation out, so it is added here: 133.162655 +
  // 0.004610 = 133.167265. The 134.688470 is the Moon's right ascension.
  const Libration l = libration(T, moon.longitude + n.longitude, moon.latitude, 134.688470,
                                moon.arguments, n);
  EXPECT_NEAR(l.longitude, -1.23, 0.005);
  EXPECT_NEAR(l.latitude, 4.20, 0.005);
  EXPECT_NEAR(l.axisAngle, 15.08, 0.005);
}

TEST(WorkedExamples, IlluminationAndBrightLimb) {
  // 1992 April 12.0 TD: the Sun's and the Moon's apparent places.
  const double sunAlpha = 20.6579, sunDelta = 8.6964, sunKm = 149971520;
  const double moonAlpha = 134.6885, moonDelta = 13.7684, moonKm = 368410;
  const double psi = separation(moonAlpha, moonDelta, sunAlpha, sunDelta);
  EXPECT_NEAR(psi, 110.7929, 1e-4);
  // The angle at the Moon in the triangle of Earth, Moon and Sun. With the Sun so distant it is
  // nearly 180 - psi: 69.08 against 69.21.
  const double i = atan2Deg(sunKm * sinDeg(psi), moonKm - sunKm * cosDeg(psi));
  EXPECT_NEAR(i, 69.0756, 1e-4);
  EXPECT_NEAR((1 + cosDeg(i)) / 2, 0.6786, 1e-4);
  EXPECT_NEAR(positionAngle(moonAlpha, moonDelta, sunAlpha, sunDelta), 285.0, 0.05);
}

TEST(WorkedExamples, RefractionNearTheHorizon) {
  // Saemundsson at the standard 1010 hPa and 10 °C: about 29′ at the horizon, nothing at the
  // zenith; a higher site's thinner air bends less.
  EXPECT_NEAR(refraction(0, 1010, 10) * 60, 28.97, 0.05);
  EXPECT_NEAR(refraction(90, 1010, 10), 0, 1e-6);
  EXPECT_LT(refraction(10, 800, 10), refraction(10, 1010, 10));
  // Below the horizon the result must be exactly zero, so no tolerance is given.
  EXPECT_EQ(refraction(-5, 1010, 10), 0);
}

}  // namespace
}  // namespace tavrin::sky
