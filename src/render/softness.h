#pragma once

#include <cstdint>
#include <vector>

#include "render/renderer.h"

namespace tavrin {

// Standard deviations of the optical softness, in output pixels.
struct Softness {
  double x;
  double y;
};

// The softness control is in pixels of a 1080-line frame; the blur keeps its size in
// canonical units whatever the render scale and pixel aspect.
Softness softnessInPixels(const Renderer& renderer);

// Taps either side of the centre, ⌈3σ⌉. Saturates at 2^28, which already makes any padded
// rectangle too large, so that no width of blur overflows.
std::int64_t blurRadius(double sigma);

// Weights exp(−d²/2σ²) for d = −radius … radius, normalised to sum 1; entry j is d = j − radius.
std::vector<double> gaussianKernel(double sigma, std::int64_t radius);

}  // namespace tavrin
