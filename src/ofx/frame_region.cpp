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

bool near(const OfxRectD& a, const OfxRectD& b) {
  return std::abs(a.x1 - b.x1) <= edgeTolerance && std::abs(a.y1 - b.y1) <= edgeTolerance &&
         std::abs(a.x2 - b.x2) <= edgeTolerance && std::abs(a.y2 - b.y2) <= edgeTolerance;
}

OfxRectD asReal(const OfxRectI& r) {
  return {static_cast<double>(r.x1), static_cast<double>(r.y1), static_cast<double>(r.x2),
          static_cast<double>(r.y2)};
}

}  // namespace

OfxRectD canonicalFrame(const OfxRectD& region, const OfxRectI& outputBounds,
                        const std::array<double, 2>& renderScale, double pixelAspect,
                        const std::optional<OfxRectD>& project) {
  const double sx = renderScale[0] / pixelAspect;
  const double sy = renderScale[1];
  const OfxRectD image = asReal(outputBounds);
  const bool imageIsRegion = near(image, region) && !near(image, inPixels(region, sx, sy));
  const bool projectInPixels = !project || near(region, inPixels(*project, sx, sy));
  return imageIsRegion && projectInPixels ? inCanonical(region, sx, sy) : region;
}

}  // namespace tavrin::ofx
