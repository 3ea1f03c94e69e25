#pragma once

#include <string>

#include "look/settings.h"
#include "sky/sky_view.h"

namespace tavrin::sky {

// One line of JSON: the instant, the Moon's and the Sun's places, the Moon's disc geometry
// and the values of the controls the sky mode computes, as `derived` holds them.
std::string skyReport(const SkyView& view, const Settings& derived);

// The same sky in a few lines for the artist: the instant, the Moon's altitude and azimuth, the
// illuminated fraction and whether it waxes, its apparent diameter, the Sun's altitude, and the
// eclipse on at that instant with its magnitude, saying when the frame does not render it
// (`eclipsesRendered` false: real eclipses are not followed).
std::string skySummary(const SkyView& view, bool eclipsesRendered);

}  // namespace tavrin::sky
