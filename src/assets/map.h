#pragma once

#include <array>
#include <cstddef>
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
//
// The texels are held in one of four forms, chosen by what the level is made from, so that a
// 16384 × 8192 albedo map with its levels and a 5760 × 2880 elevation map fit in 1 GiB. An
// albedo map up to the shipped size (kShippedTexels) is held as Texels throughout, as it always
// was: its frames stay bit for bit and sampling it costs what it did (decoding codes adds a
// tenth to a base-level sample). Heights are one float each, exactly the values read. A finer
// albedo map keeps its 8-bit codes (decoded exactly) and 16-bit levels.
struct Map {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Linear-light RGB, row-major, row 0 first: the levels, and maps built by hand. Resizing
  // leaves new texels unset for the code that builds the map.
  foundation::UnsetVector<Texel> texels;
  // Or an 8-bit image's codes, red, green and blue per texel, each read as codeValues[code]
  // (the base level of a fine colour map): a quarter of the floats' memory.
  foundation::UnsetVector<std::uint8_t> codes;
  const std::array<float, 256>* codeValues = nullptr;
  // Or one value per texel, read in all three channels (an elevation map): a third.
  foundation::UnsetVector<float> grey;
  // Or linear-light RGB in steps of 1/65535, within 1/131070 of the floats (the levels of a
  // fine colour map): half the floats' memory.
  foundation::UnsetVector<RgbOf<std::uint16_t>> steps;
  std::vector<Map> mips;  // level 1 (half size) first; levels have no mips

  // The texels held, in whichever form.
  std::size_t texelCount() const;
  // Texel i (row-major) as floats, in whichever form; i < texelCount().
  Texel texel(std::size_t i) const;

  // Bilinear sample at (u, v), blending levels by lod in octaves (0 = base level).
  Rgb sample(double u, double v, double lod) const;
  // Cubic B-spline sample of the base level at (u, v), for magnification (a texel wider than a
  // pixel), where bilinear filtering shows the texel grid as diamonds. Periodic in u, rows
  // clamped at the poles as sample's are. The result is a weighted mean of the 4 × 4 texels
  // around (u, v) with non-negative weights, so it never leaves their range (no ringing); it
  // reproduces a constant and a linear ramp exactly and has continuous first and second
  // derivatives across texel boundaries. It does not pass through the texels: it is slightly
  // softer than bilinear at a texel's centre. Allocates nothing.
  Rgb sampleSmooth(double u, double v) const;
  // One sample for any lod: sampleSmooth at lod <= 0 (and for a NaN lod), sample at lod >= 1,
  // and between them the two blended linearly by lod, so the result is continuous in lod.
  Rgb sampleAtLevel(double u, double v, double lod) const;
  // Replaces the levels by the full chain built from the base level: held as Texels, but in
  // steps for a base level of codes with more than kShippedTexels texels.
  void buildMips();

  // The shipped albedo map's texels, 4096 × 2048.
  static constexpr std::size_t kShippedTexels = std::size_t{4096} * 2048;
};

}  // namespace tavrin
