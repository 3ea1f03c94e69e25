#pragma once

#include <cstdint>
#include <vector>

namespace tavrin {

struct Assets;

// How high the horizon stands around every point of the surface, as the heights see it on the
// curved sphere: per texel of an equirectangular grid (row 0 at the north pole) and per
// azimuth sector, the tangent of the horizon's elevation above the point's tangent plane.
//
// The horizon depends on the relief control non-linearly: with heights scaled by k, the
// tangent toward a point at distance d and height difference Δh is k·Δh/d − d/(2R) (the drop
// of the sphere), and the horizon is its largest value along the ray. That maximum is convex
// and piecewise linear in k, and exactly 0 at k = 0 (the smooth sphere's tangent plane). So
// it is stored at k = 1 and k = 2 and interpolated linearly in k between 0, 1 and 2,
// extrapolated beyond: slightly more shadow between the stored reliefs, slightly less above 2.
struct HorizonMap {
  static constexpr int sectors = 16;                 // azimuths 2π·s/16 from north through east
  static constexpr int reliefs = 2;                  // tangents at relief 1 and 2
  static constexpr double tangentStep = 1.0 / 4096;  // of one stored unit

  std::int32_t width = 0;
  std::int32_t height = 0;
  // Per texel (row-major), per sector, per stored relief: the tangent in tangentSteps.
  std::vector<std::int16_t> tangents;

  bool empty() const { return tangents.empty(); }

  // The horizon's tangent at map position (u, v) toward the azimuth (radians from north
  // through east) for heights scaled by relief; bilinear between texels, linear between
  // sectors. 0 (the tangent plane) for an empty map.
  double tangent(double u, double v, double azimuth, double relief) const;
};

// The horizon map of the maps' heights (moon-height.bin, else the albedo's luminance), on the
// heights' grid up to 1440 × 720 texels and coarser beyond, computed on the worker pool.
HorizonMap buildHorizons(const Assets& maps);

}  // namespace tavrin
