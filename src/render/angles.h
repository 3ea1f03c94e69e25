#pragma once

#include <numbers>

namespace tavrin {

inline constexpr double pi = std::numbers::pi;

// Evaluated as degrees·π/180, in that order.
inline double radians(double degrees) { return degrees * pi / 180.0; }

}  // namespace tavrin
