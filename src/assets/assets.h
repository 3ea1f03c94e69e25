#pragma once

#include <memory>
#include <string>

#include "assets/horizon_map.h"
#include "assets/map.h"

namespace tavrin {

// The Moon's surface maps as loaded from the resources folder; immutable once built.
struct Assets {
  Map albedo;     // linear light, with its levels
  Map elevation;  // heights in km, no levels; empty without an elevation file
  bool hasElevation = false;
  HorizonMap horizons;  // of the heights the relief uses, for the physical rendering model
};

// Loads "moon-albedo.jpg" and the optional "moon-height.bin" from folder (UTF-8), and
// computes the horizon map of their heights.
// Throws std::runtime_error with the messages of the format checks.
std::shared_ptr<const Assets> loadAssets(const std::string& folder);

// Decodes an sRGB image file into a linear-light map without levels.
Map readColor(const std::string& path);

}  // namespace tavrin
