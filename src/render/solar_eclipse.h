#pragma once

#include "render/pixel.h"
#include "render/renderer.h"

namespace tavrin {

// The dark Moon in front of the limb-darkened Sun and its corona, at disc coordinates
// (mx, my) in Moon radii (already turned by the disc rotation), for a sample of footprint
// w Moon radii whose Moon coverage is c. Neither extinction, warmth nor tint apply.
Pixel eclipsedSun(const Renderer& r, double mx, double my, double w, double c);

}  // namespace tavrin
