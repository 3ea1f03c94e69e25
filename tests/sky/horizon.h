#pragma once

#include "sky/degrees.h"
#include "sky/sky_view.h"

// Directions on the observer's horizon, worked out without the position angles the sky mode's
// mapping uses: what its tests hold the mapping and the rendered frames to.
namespace tavrin::test {

struct Horizon {
  double north, east, up;
};

inline Horizon direction(double azimuth, double altitude) {
  using namespace sky;
  return {cosDeg(altitude) * cosDeg(azimuth), cosDeg(altitude) * sinDeg(azimuth),
          sinDeg(altitude)};
}

inline double dot(const Horizon& a, const Horizon& b) {
  return a.north * b.north + a.east * b.east + a.up * b.up;
}

// The screen angle (counter-clockwise from +x, camera up at the zenith) of the great circle
// from the Moon toward a direction.
inline double screenAngle(const sky::Place& moon, const Horizon& toward) {
  using namespace sky;
  const double az = moon.azimuth;
  const double alt = moon.trueAltitude;
  const Horizon up{-sinDeg(alt) * cosDeg(az), -sinDeg(alt) * sinDeg(az), cosDeg(alt)};
  const Horizon right{-sinDeg(az), cosDeg(az), 0};
  return atan2Deg(dot(toward, up), dot(toward, right));
}

// The screen angles of the Sun and of lunar north seen from the Moon's centre.
inline double screenAngleOfSun(const sky::SkyView& v) {
  return screenAngle(v.moon, direction(v.sun.azimuth, v.sun.trueAltitude));
}
inline double screenAngleOfNorth(const sky::SkyView& v, double latitude) {
  return screenAngle(v.moon, direction(0, latitude)) + v.axisAngle;
}

}  // namespace tavrin::test
