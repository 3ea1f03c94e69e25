#pragma once

#include <cmath>
#include <numbers>

// Trigonometry in degrees, which the almanac's formulas and tables are written in.
namespace tavrin::sky {

inline constexpr double degree = std::numbers::pi / 180.0;

inline double sinDeg(double a) { return std::sin(a * degree); }
inline double cosDeg(double a) { return std::cos(a * degree); }
inline double tanDeg(double a) { return std::tan(a * degree); }
inline double asinDeg(double x) { return std::asin(x) / degree; }
inline double acosDeg(double x) { return std::acos(x) / degree; }
inline double atan2Deg(double y, double x) { return std::atan2(y, x) / degree; }

// The angle in [0, 360).
inline double wrap360(double a) {
  const double r = std::fmod(a, 360.0);
  return r < 0 ? r + 360.0 : r;
}

// The angle in [-180, 180).
inline double wrap180(double a) { return wrap360(a + 180.0) - 180.0; }

// Julian centuries of 36525 days since J2000.0 (JD 2451545.0).
inline double centuries(double julianDay) { return (julianDay - 2451545.0) / 36525.0; }

}  // namespace tavrin::sky
