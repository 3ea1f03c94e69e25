#pragma once

#include "float_image.h"

namespace tavrin::cli {

// Premultiplied colour to straight colour, as PNG files store it: colour divided by alpha where
// alpha is above 0, and 0 where it is not.
void unpremultiply(FloatImage& image);

// A pixel of a holdout matte as alpha only (colour 0): the pixel's alpha, or, for a plate opaque
// everywhere (`byBrightness`: a file without alpha), its Rec.709 luminance, so that white
// protects.
Rgba mattePixel(const Rgba& pixel, bool byBrightness);

}  // namespace tavrin::cli
