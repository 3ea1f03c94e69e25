#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "float_image.h"

namespace tavrin::cli {

// The largest images the plug-in takes (its image and render-window checks): at most 65536
// pixels on a side and 2^28 pixels in all. The tool holds nothing larger, so a size is checked
// against these before any memory is spent on it.
inline constexpr int kMaxImageSide = 65536;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 28;

inline std::int64_t pixelCount(ImageSize size) { return std::int64_t{size.width} * size.height; }

inline bool withinImageLimits(ImageSize size) {
  return size.width >= 1 && size.height >= 1 && size.width <= kMaxImageSide && size.height <= kMaxImageSide &&
         pixelCount(size) <= kMaxImagePixels;
}

// "<which> window WxH is too large (at most … pixels a side and … in all)".
inline std::string windowTooLarge(std::string_view which, std::int64_t width, std::int64_t height) {
  return std::string(which) + " window " + std::to_string(width) + "x" + std::to_string(height) +
         " is too large (at most " + std::to_string(kMaxImageSide) + " pixels a side and " +
         std::to_string(kMaxImagePixels) + " in all)";
}

}  // namespace tavrin::cli
