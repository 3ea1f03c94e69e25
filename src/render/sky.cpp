#include <algorithm>
#include <cmath>

#include "render/renderer.h"
#include "foundation/colour.h"

namespace tavrin {
namespace {

// One channel of the generated sky: day and night gradients from the zenith (a = 0) to the
// horizon (a = 1), mixed by daylight d, plus the twilight band band·e·k near the horizon.
struct SkyChannel {
  double dayHorizon;
  double dayZenith;
  double nightHorizon;
  double nightZenith;
  double twilightBand;

  double at(double a, double e, double d, double k) const {
    return (dayHorizon * a + dayZenith * (1.0 - a)) * d +
           (nightHorizon * a + nightZenith * (1.0 - a)) * (1.0 - d) + twilightBand * e * k;
  }
};

constexpr SkyChannel skyRed{0.29, 0.042, 0.004, 0.0007, 0.16};
constexpr SkyChannel skyGreen{0.42, 0.2, 0.009, 0.0015, 0.038};
constexpr SkyChannel skyBlue{0.55, 0.48, 0.022, 0.004, 0.012};

// Nearness to the horizon: 1 at the bottom of the frame and below, 0 at the top and above.
double horizonWeight(const Frame& f, double y) {
  const double t = (y - f.bottom) / f.height;
  return t < 0 ? 1.0 : 1.0 - std::min(t, 1.0);
}

}  // namespace

Rgb Renderer::background(double /*x*/, double y) const {
  const double q = horizonWeight(frame, y);
  const double a = std::pow(q, 2.4);
  const double e = std::pow(q, 4.0);
  const double d = daylight;
  const double k = twilight;
  return gradeSky({skyRed.at(a, e, d, k), skyGreen.at(a, e, d, k), skyBlue.at(a, e, d, k)});
}

Rgb Renderer::gradeSky(Rgb colour) const { return skyExposure * product(colour, skyWarmthGain); }

}  // namespace tavrin
