#pragma once

#include "assets/map.h"
#include "foundation/colour.h"
#include "look/settings.h"

namespace tavrin {

// The surface colour K at map position (u, v) and level lod: the albedo with the
// saturation, contrast and detail controls applied, never negative.
Rgb surfaceColour(const Settings& s, const Map& albedo, double u, double v, double lod);

}  // namespace tavrin
