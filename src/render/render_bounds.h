#pragma once

#include <cstdint>

#include "render/pixel.h"

namespace tavrin {

// The most pixels one rasterised rectangle, padding included, may hold: 2^28.
inline constexpr std::int64_t maxRenderPixels = std::int64_t{1} << 28;

// Throws std::invalid_argument "Invalid render bounds" for a negative size or more than
// maxRenderPixels.
void checkRenderSize(std::int32_t width, std::int32_t height);

// As checkRenderSize, and also for a non-empty rectangle without an output.
void checkRenderBounds(std::int32_t width, std::int32_t height, const Pixel* out);

}  // namespace tavrin
