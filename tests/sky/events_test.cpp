// Real events against the published times and circumstances.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sky/degrees.h"
#include "sky/instant.h"
#include "sky/sky_view.h"

namespace tavrin::sky {
namespace {

constexpr double minute = 1.0 / 1440.0;

double utc(int y, int mo, int d, int h, int mi, double s = 0) {
  return julianDay(y, mo, d + (h + mi / 60.0 + s / 3600.0) / 24.0);
}

// The instant near `guess` where the phase longitude passes `target`, by bisection.
double phaseTime(double guess, double target) {
  const auto offset = [target](double jd) { return wrap180(phaseLongitude(jd) - target); };
  double lo = guess - 0.5;
  double hi = guess + 0.5;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (offset(mid) < 0 ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

TEST(Events, AlmanacPhasesWithinAMinute) {
  struct Case {
    double almanac;
    double longitude;
  };
  const Case cases[] = {
      {utc(2022, 11, 8, 11, 2), 180},  // full Moon
      {utc(2024, 4, 8, 18, 21), 0},    // new Moon
      {utc(2024, 4, 15, 19, 13), 90},  // first quarter
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(phaseTime(c.almanac, c.longitude), c.almanac, 1 * minute) << c.longitude;
  }
}

// The Moon's centre against the shadow's axis, in Moon radii, and the umbra's radius.
struct Shadow {
  double distance, umbra, penumbra;
};
Shadow shadowAt(double jd) {
  const SkyView v = skyView(jd, Site{0, 0, 0});
  const double r = v.moonSemidiameterGeocentric;
  return {v.shadowDistance / r, v.umbraRadius / r, v.penumbraRadius / r};
}

TEST(Events, TotalLunarEclipseOf2022November8) {
  // Greatest eclipse at 10:59 UTC: the closest approach of the shadow's axis.
  const double greatest = utc(2022, 11, 8, 10, 59);
  const Shadow at = shadowAt(greatest);
  EXPECT_LT(at.distance, shadowAt(greatest - 3 * minute).distance);
  EXPECT_LT(at.distance, shadowAt(greatest + 3 * minute).distance);
  // Umbral magnitude 1.36: the whole Moon inside the umbra.
  EXPECT_NEAR((at.umbra + 1 - at.distance) / 2, 1.36, 0.02);
  // The penumbral eclipse begins at 08:02 and the umbral at 09:09 UTC.
  const Shadow before = shadowAt(utc(2022, 11, 8, 7, 58));
  const Shadow after = shadowAt(utc(2022, 11, 8, 8, 6));
  EXPECT_GT(before.distance, before.penumbra + 1);
  EXPECT_LT(after.distance, after.penumbra + 1);
  const Shadow umbral = shadowAt(utc(2022, 11, 8, 9, 9));
  EXPECT_NEAR(umbral.distance, umbral.umbra + 1, 0.02);
}

// How the Sun and the Moon overlap seen from a site: centre distance and radii, degrees.
struct Overlap {
  double distance, moon, sun;
};
Overlap overlapAt(double jd, const Site& site) {
  const SkyView v = skyView(jd, site);
  return {v.elongation, v.moonDiameter / 2, v.sunDiameter / 2};
}

TEST(Events, TotalSolarEclipseOf2024April8) {
  const Site nazas{25.29, -104.12, 1000};
  const double greatest = utc(2024, 4, 8, 18, 17);
  const Overlap total = overlapAt(greatest, nazas);
  EXPECT_LT(total.distance + total.sun, total.moon);
  // Totality there lasts about four and a half minutes around 18:17.
  const Overlap start = overlapAt(utc(2024, 4, 8, 18, 14, 45), nazas);
  const Overlap end = overlapAt(utc(2024, 4, 8, 18, 19, 50), nazas);
  EXPECT_GT(start.distance + start.sun, start.moon);
  EXPECT_GT(end.distance + end.sun, end.moon);
  // 500 km north the Moon covers only part of the Sun.
  const Overlap north = overlapAt(greatest, Site{25.29 + 500 / 111.2, -104.12, 1000});
  EXPECT_GT(north.distance + north.sun, north.moon);
  EXPECT_LT(north.distance, north.moon + north.sun);
}

TEST(Events, ElevationBringsTheMoonCloser) {
  const double jd = utc(2024, 10, 17, 21, 40);
  const SkyView sea = skyView(jd, Site{38.72, -9.14, 0});
  const SkyView peak = skyView(jd, Site{38.72, -9.14, 9000});
  EXPECT_NEAR(sea.moon.distanceKm - peak.moon.distanceKm, 9 * sinDeg(sea.moon.altitude), 0.2);
  EXPECT_GT(peak.moonDiameter, sea.moonDiameter);
}

}  // namespace
}  // namespace tavrin::sky
