#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "assets/horizon_map.h"
#include "assets/map.h"

namespace tavrin {

// The Moon's surface maps as loaded from the resources folder; immutable once built.
struct Assets {
  Map albedo;     // linear light, with its levels
  Map elevation;  // heights in km, no levels; empty without an elevation file
  bool hasElevation = false;

  // The horizon map of the heights the relief uses, for the physical rendering model: built on
  // the worker pool the first time any holder of these maps asks for it (the first frame of the
  // physical model), so that the standard model never pays for it. Call it once per render, not
  // per sample. Thread-safe; if building throws, the next call tries again.
  const HorizonMap& horizons() const;

 private:
  mutable std::once_flag horizonsBuilt_;
  mutable HorizonMap horizons_;
};

// Where the maps are read from (UTF-8 folder names).
//
// In each folder the albedo map is "moon-albedo.png" where there is one, else
// "moon-albedo.jpg" (either name holds a JPEG or a PNG, told apart by its contents); the
// elevation map is "moon-height.bin". No other name is ever opened.
//
// The resources folder is the bundle's, which must hold the albedo map. The finer folder, when
// named, is the one TAVRIN_MAPS names: each map found there is used in place of the bundle's,
// map by map. It must be an absolute path to a folder holding at least one of the maps;
// anything else fails the load instead of quietly rendering with the bundle's maps.
struct MapFolders {
  std::string resources;
  std::string finer;  // empty: none
};

// Loads the maps from folders. Throws std::runtime_error with the messages of the format checks;
// a failure of a map from the finer folder is prefixed with its path and ": ".
std::shared_ptr<const Assets> loadAssets(const MapFolders& folders);
// The same from the resources folder alone.
std::shared_ptr<const Assets> loadAssets(const std::string& resources);

// Decodes an sRGB image file into a linear-light map without levels.
Map readColor(const std::string& path);

}  // namespace tavrin
