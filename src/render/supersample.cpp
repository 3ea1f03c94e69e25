#include "render/supersample.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "foundation/bounded_parallel.h"
#include "render/choices.h"
#include "render/pixel_sum.h"
#include "render/rasterise.h"
#include "render/render_bounds.h"

namespace tavrin {
namespace {

constexpr int maxSamplesPerAxis = 3;

// The sub-sample lattice of one pixel and its mapping to canonical coordinates.
struct Lattice {
  explicit Lattice(const Renderer& renderer)
      : n(std::clamp(static_cast<int>(renderer.settings.quality) + 1, 1, maxSamplesPerAxis)),
        sx(renderer.frame.pixelAspect / renderer.frame.renderScaleX),
        sy(1.0 / renderer.frame.renderScaleY),
        footprint(std::max(sx, sy) / n),
        weight(1.0 / (n * n)) {
    for (int k = 0; k < n; ++k) offsets[static_cast<std::size_t>(k)] = (k + 0.5) / n;
  }

  int n;                                            // samples per axis
  double sx;                                        // canonical units per output column
  double sy;                                        // canonical units per output row
  double footprint;                                 // canonical size of one sub-sample cell
  double weight;                                    // of each sub-sample
  std::array<double, maxSamplesPerAxis> offsets{};  // within a pixel, in pixels
};

}  // namespace

RowSampler::RowSampler(const Renderer& renderer) : renderer_(renderer) {}

void RowSampler::sample(std::int64_t x0, std::int64_t origin, std::int32_t row, std::int32_t width,
                        Pixel* out) const {
  const Lattice lattice(renderer_);
  const double left = static_cast<double>(x0);
  const double bottom = static_cast<double>(origin);
  const auto canonicalY = [&](int subRow) {
    return (lattice.offsets[static_cast<std::size_t>(subRow)] + bottom + row) * lattice.sy;
  };
  // The generated sky depends on y alone, so it is evaluated once per sub-row.
  const bool generatedSky = renderer_.settings.output == choice::generatedSky;
  std::array<V, maxSamplesPerAxis> sky{};
  if (generatedSky) {
    for (int j = 0; j < lattice.n; ++j) {
      sky[static_cast<std::size_t>(j)] = renderer_.background(left * lattice.sx, canonicalY(j));
    }
  }
  for (std::int32_t column = 0; column < width; ++column) {
    PixelSum sum;
    for (int j = 0; j < lattice.n; ++j) {
      const double y = canonicalY(j);
      const V* const skyHere = generatedSky ? &sky[static_cast<std::size_t>(j)] : nullptr;
      for (int k = 0; k < lattice.n; ++k) {
        const double x =
            (lattice.offsets[static_cast<std::size_t>(k)] + left + column) * lattice.sx;
        sum.add(renderer_.pixel(x, y, lattice.footprint, skyHere), 1.0);
      }
    }
    out[column] = sum.scaled(lattice.weight);
  }
}

bool RowSampler::exactRowPlacement() const { return Lattice(renderer_).n != maxSamplesPerAxis; }

void supersample(const Renderer& renderer, std::int64_t x0, std::int64_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort) {
  const RowSampler sampler(renderer);
  foundation::boundedParallel(static_cast<std::uint64_t>(height), rowsPerChunk, abortPoll(abort),
                              [&](std::size_t row) {
                                sampler.sample(x0, y0, static_cast<std::int32_t>(row), width,
                                               out + static_cast<std::ptrdiff_t>(row) * width);
                              });
}

void renderSharp(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort) {
  checkRenderBounds(width, height, out);
  supersample(renderer, x0, y0, width, height, out, abort);
}

}  // namespace tavrin
