#include "render/surface_colour.h"

#include <algorithm>
#include <cmath>

#include "foundation/colour.h"

namespace tavrin {
namespace {

constexpr double midGrey = 0.18;         // pivot of the contrast control
constexpr double darkestTone = 0.00001;  // keeps the contrast power finite
constexpr double detailOffset = 0.001;   // map units between a sample and its neighbours

// Saturation around the luminance, then log-contrast around mid-grey, for one channel.
double graded(double luma, double channel, const Settings& s) {
  const double m = luma * (1.0 - s.saturation) + s.saturation * channel;
  return midGrey * std::pow(std::max(m, darkestTone) / midGrey, s.contrast);
}

// Sum of the four raw albedo neighbours of (u, v).
Rgb neighbourSum(const Map& albedo, double u, double v, double lod) {
  return albedo.sample(u + detailOffset, v, lod) + albedo.sample(u - detailOffset, v, lod) +
         albedo.sample(u, v + detailOffset, lod) + albedo.sample(u, v - detailOffset, lod);
}

// Detail below 1 softens toward the neighbours' mean, above 1 sharpens away from it.
double detailed(double channel, double neighbourMean, double k) {
  return channel + k * (channel - neighbourMean);
}

}  // namespace

Rgb surfaceColour(const Settings& s, const Map& albedo, double u, double v, double lod) {
  const Rgb a = albedo.sample(u, v, lod);
  const double luma = luminance(a);
  Rgb c{graded(luma, a.r, s), graded(luma, a.g, s), graded(luma, a.b, s)};
  if (s.detail != 1) {
    const Rgb n = neighbourSum(albedo, u, v, lod);
    const double k = (s.detail - 1.0) * 0.65;
    c = {detailed(c.r, n.r / 4.0, k), detailed(c.g, n.g / 4.0, k), detailed(c.b, n.b / 4.0, k)};
  }
  return {std::max(c.r, 0.0), std::max(c.g, 0.0), std::max(c.b, 0.0)};
}

}  // namespace tavrin
