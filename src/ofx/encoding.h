#pragma once

#include "look/choices.h"
#include "render/pixel.h"

namespace tavrin::ofx {

// Timeline encodings: linear Rec.709, sRGB, Rec.709 gamma 2.4. Colours are converted with
// their sign kept (odd extension), so out-of-gamut values survive a round trip. A colour beyond
// the range of float after a conversion (a huge sRGB value decoded, a huge premultiplied one
// made straight) saturates at the largest float of its sign.

// A finite pixel read from an image in `encoding`, premultiplied or straight, as linear light
// premultiplied by its alpha clamped to 0 … 1. Callers leave non-finite pixels undecoded.
Pixel linearPixel(Pixel pixel, bool premultiplied, Encoding encoding);

// The inverse, for writing a linear premultiplied pixel into an image that is `premultiplied`
// or straight: alpha clamped to 0 … 1, colour 0 where alpha is 1e-8 or less.
Pixel encodedPixel(Pixel linear, bool premultiplied, Encoding encoding);

}  // namespace tavrin::ofx
