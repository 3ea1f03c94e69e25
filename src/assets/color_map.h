#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/map.h"
#include "foundation/uninitialised_allocator.h"

namespace tavrin {

// Throws "Invalid texture dimensions" unless width is in 4..32768 and height in 2..16384.
void checkTextureDimensions(std::int64_t width, std::int64_t height);

// The linear-light map of an sRGB image with 8 bits per channel: rgb is width·height pixels of
// red, green and blue, top row first. Up to Map::kShippedTexels texels it is held as Texels,
// beyond that as the codes themselves.
Map linearColorMap(std::int32_t width, std::int32_t height,
                   foundation::UnsetVector<std::uint8_t> rgb);
// The same from pixels of bytesPerPixel bytes each with red, green and blue first (any further
// byte is ignored).
Map linearColorMap(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
                   std::size_t bytesPerPixel);

}  // namespace tavrin
