#pragma once

#include "assets/v.h"

// Component-wise arithmetic on V, for points and directions in Moon space and for RGB
// colours. Each operation evaluates its components in the order x, y, z.
namespace tavrin {

inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator*(double k, V a) { return {k * a.x, k * a.y, k * a.z}; }

// Channel-by-channel product, as used for colour gains.
inline V product(V a, V b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

inline double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace tavrin
