#pragma once

#include "foundation/colour.h"
#include "foundation/vector3.h"
#include "look/settings.h"

namespace tavrin {

// Earth's shadow over the Moon in a lunar eclipse. p is the point in Moon space, lit its
// sunlit colour and colour its surface colour K; returns the colour under the shadow,
// lit by the reddened light refracted into the umbra where the Sun is hidden.
Rgb umbralShade(const Settings& s, Vector3 p, Rgb lit, Rgb colour);

}  // namespace tavrin
