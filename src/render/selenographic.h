#pragma once

#include <algorithm>
#include <cmath>

#include "foundation/vector3.h"
#include "render/angles.h"
#include "render/renderer.h"

namespace tavrin {

// A point in the map's frame, after the surface roll, latitude and longitude.
struct Selenographic {
  Vector3 point;           // (X, Y, Z), unit
  double longitude;  // λ, radians; positive right of the disc centre at zero angles
  double latitude;   // β, radians; positive north
};

// (a, b) turned in its plane by the angle of cosine c and sine s.
struct Turned {
  double a;
  double b;
};
inline Turned turned(double a, double b, double c, double s) {
  return {a * c - b * s, a * s + b * c};
}

// Moon space to the map's frame: roll, then latitude, then longitude.
inline Selenographic selenographic(const Renderer& r, Vector3 p) {
  const auto [x1, y1] = turned(p.x, p.y, r.rollCos, r.rollSin);
  const auto [y2, z2] = turned(y1, p.z, r.latitudeCos, r.latitudeSin);
  const auto [z3, x3] = turned(z2, x1, r.longitudeCos, r.longitudeSin);
  const Vector3 point{x3, y2, z3};
  return {point, std::atan2(point.x, point.z), std::asin(std::clamp(point.y, -1.0, 1.0))};
}

// The map's frame back to Moon space: the inverse turns in reverse order.
inline Vector3 moonSpace(const Renderer& r, Vector3 n) {
  const auto [z2, x1] = turned(n.z, n.x, r.longitudeCos, -r.longitudeSin);
  const auto [y1, z] = turned(n.y, z2, r.latitudeCos, -r.latitudeSin);
  const auto [x, y] = turned(x1, y1, r.rollCos, -r.rollSin);
  return {x, y, z};
}

// Equirectangular map coordinates: u across longitude (0.5 at λ = 0), v down from the north pole.
inline double mapU(const Selenographic& s) { return s.longitude / (2.0 * pi) + 0.5; }
inline double mapV(const Selenographic& s) { return 0.5 - s.latitude / pi; }

}  // namespace tavrin
