#include "ofx/frame_region.h"

#include <cmath>

namespace tavrin::ofx {
namespace {

// Rounding the region to whole pixels moves an edge by less than this, in pixels.
constexpr double edgeTolerance = 1;

// A canonical region in pixels, and back, at sx, sy pixels per canonical unit.
OfxRectD inPixels(const OfxRectD& r, double sx, double sy) {
  return {r.x1 * sx, r.y1 * sy, r.x2 * sx, r.y2 * sy};
}
OfxRectD inCanonical(const OfxRectD& r, double sx, double sy) {
  return {r.x1 / sx, r.y1 / sy, r.x2 / sx, r.y2 / sy};
}

bool covers(const OfxRectI& bounds, const OfxRectD& pixels) {
  return std::abs(bounds.x1 - pixels.x1) <= edgeTolerance &&
         std::abs(bounds.y1 - pixels.y1) <= edgeTolerance &&
         std::abs(bounds.x2 - pixels.x2) <= edgeTolerance &&
         std::abs(bounds.y2 - pixels.y2) <= edgeTolerance;
}

}  // namespace

OfxRectD canonicalFrame(const OfxRectD& region, const OfxRectI& outputBounds,
                        const std::array<double, 2>& renderScale, double pixelAspect) {
  const double sx = renderScale[0] / pixelAspect;
  const double sy = renderScale[1];
  const bool answeredInPixels =
      covers(outputBounds, region) && !covers(outputBounds, inPixels(region, sx, sy));
  return answeredInPixels ? inCanonical(region, sx, sy) : region;
}

}  // namespace tavrin::ofx
