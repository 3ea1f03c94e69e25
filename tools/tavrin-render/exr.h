#pragma once

#include <span>
#include <vector>

#include "float_image.h"

namespace tavrin::cli {

enum class ExrSamples { Float, Half };

// The display window as RGBA floats: pixels outside the data window are transparent black, a
// missing alpha is 1, and a luminance-only (Y) file fills R, G and B. Throws
// std::runtime_error naming what is wrong with the bytes.
FloatImage decodeExr(std::span<const unsigned char> file);

// R, G, B and A channels of 32-bit floats (or half floats), ZIP compressed.
std::vector<unsigned char> encodeExr(const FloatImage& image, ExrSamples samples);

}  // namespace tavrin::cli
