#pragma once

#include "foundation/colour.h"
#include "foundation/vector3.h"
#include "look/settings.h"
#include "render/pixel.h"
#include "render/renderer.h"

namespace tavrin {

// Earth's shadow over the Moon in a lunar eclipse. p is the point in Moon space, lit its
// sunlit colour and colour its surface colour K; returns the colour under the shadow,
// lit by the reddened light refracted into the umbra where the Sun is hidden.
Rgb umbralShade(const Settings& s, Vector3 p, Rgb lit, Rgb colour);

// The dark Moon in front of the limb-darkened Sun and its corona, at disc coordinates
// (mx, my) in Moon radii (already turned by the disc rotation), for a sample of footprint
// w Moon radii whose Moon coverage is c. Neither extinction, warmth nor tint apply.
Pixel eclipsedSun(const Renderer& r, double mx, double my, double w, double c);

// The glare of the photosphere the Moon's silhouette leaves uncovered: none in the standard
// model or outside a solar eclipse. Reads the settings and the limb profile only.
SunGlare sunGlareOf(const Renderer& r);

}  // namespace tavrin
