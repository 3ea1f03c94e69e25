#pragma once

#include "foundation/colour.h"
#include "render/pixel.h"

namespace tavrin {

// Both functions work in double and store channels with saturatingNarrow: a sum beyond the
// range of float stays finite.

// Premultiplied `a` over `b`; a negative alpha in `a` counts as fully transparent.
Pixel over(Pixel a, Pixel b);

// One output pixel of "Composite over source". `mode` is the sky integration: 0 preserve the
// source sky, 1 rebuild the local sky with `sky` (unpremultiplied linear RGB), 2 or more opaque
// disc. `holdout` is the share of the layer the foreground matte removes, 0 to 1.
Pixel compositeScene(Pixel layer, Pixel source, Rgb sky, int mode, double holdout);

}  // namespace tavrin
