#pragma once

#include <array>
#include <optional>

#include "ofx_core.h"

namespace tavrin::ofx {

// The frame to render, canonical, from the region of definition as the host answered it and
// the output image it handed over. A host following the standard gives images of render scale
// × canonical region, or larger; some editing hosts answer every region in pixels of the
// render-scaled frame instead, so that at a preview scale the image covers the region itself,
// and report no project. Such a region is taken back to canonical coordinates, which keeps the
// Moon's place and size in the frame. A host that reports its project (`project`, canonical)
// is taken to answer in pixels only when the region is that project at the render scale; any
// other region comes back unchanged.
OfxRectD canonicalFrame(const OfxRectD& region, const OfxRectI& outputBounds,
                        const std::array<double, 2>& renderScale, double pixelAspect,
                        const std::optional<OfxRectD>& project);

}  // namespace tavrin::ofx
