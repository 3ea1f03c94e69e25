#pragma once

#include "float_image.h"

namespace tavrin::cli {

// The image at another size, each new pixel the area-weighted mean of the old pixels it covers:
// how a host makes proxy images of its plates. The same size gives a copy.
FloatImage resampled(const FloatImage& image, ImageSize size);

}  // namespace tavrin::cli
