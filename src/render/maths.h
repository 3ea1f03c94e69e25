#pragma once

#include <algorithm>
#include <numbers>

// The scalar helpers every part of the shading shares.
namespace tavrin {

inline constexpr double pi = std::numbers::pi;

// Evaluated as degrees·π/180, in that order.
inline double radians(double degrees) { return degrees * pi / 180.0; }

// The one smooth transition of the renderer: (3 − 2t)·t² on t clamped to [0, 1].
inline double smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return (3.0 - 2.0 * t) * (t * t);
}

}  // namespace tavrin
