#pragma once

#include <cmath>

namespace tavrin {

// A point or direction in three dimensions (Moon space, or the map's frame). Each operation
// evaluates its components in the order x, y, z.
struct Vector3 {
  double x = 0;
  double y = 0;
  double z = 0;

  bool operator==(const Vector3&) const = default;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(double k, Vector3 a) { return {k * a.x, k * a.y, k * a.z}; }

inline double dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Whether v has unit length, up to the rounding of the few operations that made it.
inline bool isUnit(Vector3 v) { return std::fabs(dot(v, v) - 1.0) <= 1e-9; }

}  // namespace tavrin
