#pragma once

#include "float_image.h"

namespace tavrin::cli {

// Whether every pixel's alpha is exactly 1: premultiplied and straight colour are then the same.
bool isOpaque(const FloatImage& image);

// Premultiplied colour to straight colour, as PNG files store it: colour divided by alpha where
// alpha is above 0, and 0 where it is not.
void unpremultiply(FloatImage& image);

// A holdout matte as an alpha-only image (colour 0): the image's alpha, or, for an image opaque
// everywhere (a file without alpha), its Rec.709 luminance, so that white protects.
FloatImage holdoutMatte(const FloatImage& image);

}  // namespace tavrin::cli
