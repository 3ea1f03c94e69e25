/*
 * Turns the softness control into per-axis sigmas, a sigma into a tap radius, and the two into
 * normalised Gaussian weights.
 */
#include "render/softness.h"

#include <cmath>
#include <cstddef>

#include "render/render_bounds.h"

namespace tavrin {
namespace {

constexpr double linesOfSoftnessControl = 1080;
constexpr double radiusInSigmas = 3;

}  // namespace

Softness softnessInPixels(const Renderer& renderer) {
  const Frame& f = renderer.frame;
  const double canonical = renderer.settings.softness * f.height / linesOfSoftnessControl;
  // At pixel aspect 2 half as many columns span the same canonical width.
  return {canonical * f.renderScaleX / f.pixelAspect, canonical * f.renderScaleY};
}

std::int64_t blurRadius(double sigma) {
  const double radius = std::ceil(radiusInSigmas * sigma);
  // Negated so that NaN saturates too; the cap must precede the cast, which is undefined out of
  // range.
  if (!(radius < static_cast<double>(maxRenderPixels))) return maxRenderPixels;
  return radius > 0 ? static_cast<std::int64_t>(radius) : 0;
}

std::vector<double> gaussianKernel(double sigma, std::int64_t radius) {
  std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
  double sum = 0;
  for (std::size_t j = 0; j < kernel.size(); ++j) {
    const double d = static_cast<double>(static_cast<std::int64_t>(j) - radius);
    // Needs sigma above 0: at 0 the centre tap is 0/0, and its NaN reaches every weight through
    // sum.
    kernel[j] = std::exp(-0.5 * d * d / (sigma * sigma));
    sum += kernel[j];
  }
  for (double& weight : kernel) weight /= sum;
  return kernel;
}

}  // namespace tavrin
