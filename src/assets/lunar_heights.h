#pragma once

#include "assets/assets.h"
#include "foundation/colour.h"

// The heights the relief is drawn from: the elevation map in kilometres, or without one a
// pseudo-height from the albedo's luminance.
namespace tavrin {

inline constexpr double moonRadiusKm = 1737.4;
inline constexpr double albedoHeightScale = 6.0;  // pseudo-kilometres per unit of luminance

// The map the heights come from, whose texels set the relief's resolution.
inline const Map& heightMap(const Assets& maps) {
  return maps.hasElevation ? maps.elevation : maps.albedo;
}

// Height at map position (u, v) of the given level, in kilometres.
inline double heightKm(const Assets& maps, double u, double v, double lod = 0.0) {
  if (maps.hasElevation) return maps.elevation.sample(u, v, 0.0).r;
  return albedoHeightScale * luminance(maps.albedo.sample(u, v, lod));
}

}  // namespace tavrin
