/*
 * Samples the surface height once per direction around the disc's edge into a table, which
 * radius() then interpolates.
 */
#include "render/limb.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "assets/lunar_heights.h"
#include "render/choices.h"
#include "render/maths.h"
#include "render/renderer.h"

namespace tavrin {

double LimbProfile::radius(double mx, double my) const {
  if (radii.empty()) return 1.0;
  const double a = std::atan2(my, mx) / (2.0 * pi);
  // Subtracting the floor wraps negative angles: toward (0, −1), a = −0.25 becomes 0.75, position
  // 6144.
  const double position = (a - std::floor(a)) * directions;
  const double index = std::floor(position);
  // A tiny negative a rounds up to 1, position 8192; the cap at 8191 keeps i + 1 inside the table.
  const auto i = std::min(static_cast<std::size_t>(index), radii.size() - 2);
  const double f = position - index;
  return radii[i] + f * (double{radii[i + 1]} - radii[i]);
}

LimbProfile limbProfile(const Renderer& r) {
  LimbProfile profile;
  // The negated test also returns the circle for a NaN relief.
  if (r.settings.renderModel != choice::physical || !(r.settings.relief > 0)) return profile;
  profile.radii.resize(LimbProfile::directions + 1);
  for (int k = 0; k < LimbProfile::directions; ++k) {
    const double angle = 2.0 * pi * k / LimbProfile::directions;
    const double km = r.surfaceHeight({std::cos(angle), std::sin(angle), 0.0});
    profile.radii[static_cast<std::size_t>(k)] =
        static_cast<float>(1.0 + r.settings.relief * km / moonRadiusKm);
  }
  // Still 0 from the resize, so it must be filled before minmax, or innermost would be 0.
  profile.radii.back() = profile.radii.front();
  const auto [low, high] = std::ranges::minmax(profile.radii);
  profile.innermost = low;
  profile.outermost = high;
  return profile;
}

}  // namespace tavrin
