#include "render/umbra.h"

#include <algorithm>
#include <cmath>

#include "render/smoothstep.h"

namespace tavrin {
namespace {

// Distance from (p.x, p.y) to the shadow's centre, in Moon radii. Progress 0 and 1 put the
// shadow wholly off the disc, 0.5 is the closest approach.
double shadowDistance(const Settings& s, Vector3 p) {
  const double cx = (1.5 + s.shadowRadius + s.penumbra) * (2.0 * s.eclipseProgress - 1.0);
  const double cy = s.shadowOffset;
  return std::hypot(p.x - cx, p.y - cy);
}

// 0 inside shadowRadius − 0.35·penumbra, 1 beyond shadowRadius + penumbra.
double sunlitFraction(const Settings& s, double d) {
  const double a = (d - (s.shadowRadius - 0.35 * s.penumbra)) / (1.35 * s.penumbra);
  return smoothstep(a);
}

// Brightness of the refracted light: 0.65 on the shadow axis, 1.25 outside the umbra.
double umbralBrightness(const Settings& s, double d) {
  const double b = (s.shadowRadius - d) / s.shadowRadius;
  return b < 0 ? 1.25 : 1.25 - 0.6 * std::min(b, 1.0);
}

Rgb umbralColour(const Settings& s) {
  const double rho = s.bloodRedness;
  return rho * Rgb{1.0, 0.075, 0.015} + (1.0 - rho) * Rgb{0.65, 0.32, 0.17};
}

}  // namespace

Rgb umbralShade(const Settings& s, Vector3 p, Rgb lit, Rgb colour) {
  const double d = shadowDistance(s, p);
  const double sunlit = sunlitFraction(s, d);
  const double glow = s.bloodBrightness * umbralBrightness(s, d) * (0.7 + 0.3 * p.z);
  return sunlit * lit + (1.0 - sunlit) * glow * product(colour, umbralColour(s));
}

}  // namespace tavrin
