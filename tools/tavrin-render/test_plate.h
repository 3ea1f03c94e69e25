#pragma once

#include "float_image.h"

namespace tavrin::cli {

// A made-up plate for trying the compositing modes: a dusk sky from deep blue at the top to a
// warm glow at the bottom, with a few stars (the same ones for the same size). Opaque; the
// values are display-referred (sRGB-encoded), as an 8-bit plate's are.
FloatImage testPlate(ImageSize size);

}  // namespace tavrin::cli
