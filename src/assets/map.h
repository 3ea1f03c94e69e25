#pragma once

#include <cstdint>
#include <vector>

#include "assets/v.h"
#include "foundation/uninitialised_allocator.h"

namespace tavrin {

// One map element: linear-light RGB for the albedo map, the height in km
// (in all three channels) for the elevation map. Texel{} is 0; a map's texels are left unset
// until the code that builds it writes them, so that no texel is written twice.
struct Texel {
  float r;
  float g;
  float b;
};

// One level of an equirectangular map of the whole Moon, row 0 at the north pole.
// u runs across a row (periodic), v down the rows.
struct Map {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Texel, foundation::UninitialisedAllocator<Texel>> texels;  // row-major, row 0 first
  std::vector<Map> mips;      // level 1 (half size) first; levels have no mips

  // Bilinear sample at (u, v), blending levels by lod in octaves (0 = base level).
  V sample(double u, double v, double lod) const;
  // Replaces the levels by the full chain built from the base level.
  void buildMips();
};

}  // namespace tavrin
