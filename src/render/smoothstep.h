#pragma once

#include <algorithm>

namespace tavrin {

// The one smooth transition of the renderer: (3 − 2t)·t² on t clamped to [0, 1].
inline double smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return (3.0 - 2.0 * t) * (t * t);
}

}  // namespace tavrin
