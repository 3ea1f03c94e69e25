#pragma once

#include <span>
#include <vector>

#include "float_image.h"

namespace tavrin::cli {

// Samples as stored, scaled to 0…1 (8-bit: value/255, 16-bit: value/65535), no transfer
// function applied; grey and RGB files get alpha 1. Throws std::runtime_error naming what is
// wrong with the bytes.
FloatImage decodePngOrJpeg(std::span<const unsigned char> file);

// 8-bit RGBA; each value clamped to 0…1 and rounded to the nearest of 256 levels (NaN → 0).
std::vector<unsigned char> encodePng(const FloatImage& image);

}  // namespace tavrin::cli
