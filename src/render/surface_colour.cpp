#include "render/surface_colour.h"

#include <algorithm>
#include <cmath>

#include "render/luminance.h"
#include "render/vector_math.h"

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
V neighbourSum(const Map& albedo, double u, double v, double lod) {
  return albedo.sample(u + detailOffset, v, lod) + albedo.sample(u - detailOffset, v, lod) +
         albedo.sample(u, v + detailOffset, lod) + albedo.sample(u, v - detailOffset, lod);
}

// Detail below 1 softens toward the neighbours' mean, above 1 sharpens away from it.
double detailed(double channel, double neighbourMean, double k) {
  return channel + k * (channel - neighbourMean);
}

}  // namespace

V surfaceColour(const Settings& s, const Map& albedo, double u, double v, double lod) {
  const V a = albedo.sample(u, v, lod);
  const double luma = luminance(a);
  V c{graded(luma, a.x, s), graded(luma, a.y, s), graded(luma, a.z, s)};
  if (s.detail != 1) {
    const V n = neighbourSum(albedo, u, v, lod);
    const double k = (s.detail - 1.0) * 0.65;
    c = {detailed(c.x, n.x / 4.0, k), detailed(c.y, n.y / 4.0, k), detailed(c.z, n.z / 4.0, k)};
  }
  return {std::max(c.x, 0.0), std::max(c.y, 0.0), std::max(c.z, 0.0)};
}

}  // namespace tavrin
