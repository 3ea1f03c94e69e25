#pragma once

#include <string>

#include "look/settings.h"
#include "sky/sky_view.h"

namespace tavrin::sky {

// One line of JSON: the instant, the Moon's and the Sun's places, the Moon's disc geometry
// and the values of the controls the sky mode computes, as `derived` holds them.
std::string skyReport(const SkyView& view, const Settings& derived);

}  // namespace tavrin::sky
