#pragma once

#include <cstdint>
#include <vector>

#include "foundation/colour.h"
#include "foundation/uninitialised_allocator.h"

namespace tavrin {

// One map element: linear-light RGB for the albedo map, the height in km
// (in all three channels) for the elevation map.
using Texel = RgbOf<float>;
static_assert(sizeof(Texel) == 3 * sizeof(float));

// One level of an equirectangular map of the whole Moon, row 0 at the north pole.
// u runs across a row (periodic), v down the rows.
struct Map {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Row-major, row 0 first; resizing leaves new texels unset for the code that builds the map.
  foundation::UnsetVector<Texel> texels;
  std::vector<Map> mips;      // level 1 (half size) first; levels have no mips

  // Bilinear sample at (u, v), blending levels by lod in octaves (0 = base level).
  Rgb sample(double u, double v, double lod) const;
  // Replaces the levels by the full chain built from the base level.
  void buildMips();
};

}  // namespace tavrin
