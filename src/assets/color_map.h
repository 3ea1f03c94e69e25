#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/map.h"

namespace tavrin {

// Throws "Invalid texture dimensions" unless width is in 4..32768 and height in 2..16384.
void checkTextureDimensions(std::int64_t width, std::int64_t height);

// The linear-light map of an sRGB image with 8 bits per channel: pixels top row first,
// bytesPerPixel bytes each with red, green and blue first (any further byte is ignored).
Map linearColorMap(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
                   std::size_t bytesPerPixel);

}  // namespace tavrin
