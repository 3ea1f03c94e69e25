#pragma once

#include <algorithm>
#include <cmath>

#include "render/maths.h"

namespace tavrin {

// Map level for one sample: log2 of the albedo texels its footprint covers along the
// equator (whose canonical length is 2π·discRadius), foreshortened toward the limb and
// limited at z = 0.12. Never negative; a NaN gives 0 as well.
inline double levelOfDetail(double mapWidth, double footprint, double z, double discRadius) {
  const double lod =
      std::log2(mapWidth * footprint / (std::max(z, 0.12) * (2.0 * pi) * discRadius));
  return lod > 0 ? lod : 0.0;
}

}  // namespace tavrin
