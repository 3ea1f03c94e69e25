#pragma once

#include <cstddef>
#include <string_view>

#include "float_image.h"

namespace tavrin::cli {

// Pixels across a line of that many of the bitmap font's characters drawn at `scale`.
int textWidth(std::size_t characters, int scale);

// Draws font characters (see fontText) with the top-left corner at (left, top), each font pixel
// a scale × scale opaque block of `colour`; whatever falls outside the image is dropped.
void drawText(FloatImage& image, int left, int top, std::string_view text, int scale, Rgba colour);

}  // namespace tavrin::cli
