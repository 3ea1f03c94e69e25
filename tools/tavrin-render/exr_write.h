#pragma once

#include <cstdio>

#include "float_image.h"

namespace tavrin::cli {

// Writes `image` to `stream` as a scanline EXR file, RGBA, ZIP compressed, as 32-bit floats or
// (halfFloat) 16-bit half floats rounded to nearest. OpenEXR compresses the blocks on its thread
// pool, one thread per usable processor, reading float samples where they are (half floats
// a band of rows at a time). Throws
// std::runtime_error when encoding or writing fails.
void writeExr(std::FILE* stream, const FloatImage& image, bool halfFloat);

}  // namespace tavrin::cli
