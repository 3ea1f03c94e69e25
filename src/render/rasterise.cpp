#include "render/rasterise.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "foundation/bounded_parallel.h"
#include "render/pixel_sum.h"
#include "render/render_bounds.h"
#include "render/softness.h"
#include "render/supersample.h"

namespace tavrin {
namespace {

// Narrower softness, in output pixels, is invisible and skips the blur entirely.
constexpr double narrowestBlur = 0.08;

// The rectangle widened by the blur radius on every side, so that the blur needs no edge rule.
struct Padding {
  std::int64_t radiusX;
  std::int64_t radiusY;
  std::int32_t width;
  std::int32_t height;
};

// Radii are at most 2^28 and the sizes below 2^31, so nothing here overflows 64 bits.
Padding padding(const Softness& sigma, std::int32_t width, std::int32_t height) {
  const std::int64_t radiusX = blurRadius(sigma.x);
  const std::int64_t radiusY = blurRadius(sigma.y);
  const std::int64_t paddedWidth = width + 2 * radiusX;
  const std::int64_t paddedHeight = height + 2 * radiusY;
  if (paddedWidth * paddedHeight > maxRenderPixels)
    throw std::invalid_argument("Blur buffer too large");
  return {radiusX, radiusY, static_cast<std::int32_t>(paddedWidth),
          static_cast<std::int32_t>(paddedHeight)};
}

// target[c] = Σ_j kernel[j] · source[c + j·stride] for the width pixels of one row.
void convolveRow(const Pixel* source, std::ptrdiff_t stride, const std::vector<double>& kernel,
                 Pixel* target, std::int32_t width) {
  for (std::int32_t c = 0; c < width; ++c) {
    PixelSum sum;
    const Pixel* tap = source + c;
    for (const double weight : kernel) {
      sum.add(*tap, weight);
      tap += stride;
    }
    target[c] = sum.scaled(1.0);
  }
}

std::ptrdiff_t offsetOfRow(std::size_t row, std::int32_t width) {
  return static_cast<std::ptrdiff_t>(row) * width;
}

}  // namespace

void render(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
            std::int32_t height, Pixel* out, const std::function<void()>& abort) {
  const Softness sigma = softnessInPixels(renderer);
  if (std::max(sigma.x, sigma.y) < narrowestBlur) {
    renderSharp(renderer, x0, y0, width, height, out, abort);
    return;
  }
  checkRenderBounds(width, height, out);
  if (width == 0 || height == 0) return;

  const Padding pad = padding(sigma, width, height);
  const std::vector<double> kernelX = gaussianKernel(sigma.x, pad.radiusX);
  const std::vector<double> kernelY = gaussianKernel(sigma.y, pad.radiusY);
  std::vector<Pixel> sharp(static_cast<std::size_t>(pad.width) *
                           static_cast<std::size_t>(pad.height));
  std::vector<Pixel> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(pad.height));

  supersample(renderer, x0 - pad.radiusX, y0 - pad.radiusY, pad.width, pad.height, sharp.data(),
              abort);
  foundation::boundedParallel(static_cast<std::uint64_t>(pad.height), rowsPerChunk,
                              abortPoll(abort), [&](std::size_t r) {
                                convolveRow(sharp.data() + offsetOfRow(r, pad.width), 1, kernelX,
                                            rows.data() + offsetOfRow(r, width), width);
                              });
  foundation::boundedParallel(static_cast<std::uint64_t>(height), rowsPerChunk, abortPoll(abort),
                              [&](std::size_t r) {
                                convolveRow(rows.data() + offsetOfRow(r, width), width, kernelY,
                                            out + offsetOfRow(r, width), width);
                              });
}

}  // namespace tavrin
