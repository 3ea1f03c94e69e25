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

struct SampledRect {
  const Renderer& renderer;
  const Lattice& lattice;
  double x0;
  double y0;
  std::int32_t width;
  Pixel* out;

  double canonicalY(std::int32_t row, int subRow) const {
    return (lattice.offsets[static_cast<std::size_t>(subRow)] + y0 + row) * lattice.sy;
  }

  // The generated sky depends on y alone, so it is evaluated once per sub-row.
  std::array<V, maxSamplesPerAxis> skyOfSubRows(std::int32_t row) const {
    std::array<V, maxSamplesPerAxis> sky{};
    for (int j = 0; j < lattice.n; ++j) {
      sky[static_cast<std::size_t>(j)] = renderer.background(x0 * lattice.sx, canonicalY(row, j));
    }
    return sky;
  }

  void sampleRow(std::int32_t row) const {
    const bool generatedSky = renderer.settings.output == choice::generatedSky;
    const std::array<V, maxSamplesPerAxis> sky =
        generatedSky ? skyOfSubRows(row) : std::array<V, maxSamplesPerAxis>{};
    Pixel* const line = out + static_cast<std::ptrdiff_t>(row) * width;
    for (std::int32_t column = 0; column < width; ++column) {
      PixelSum sum;
      for (int j = 0; j < lattice.n; ++j) {
        const double y = canonicalY(row, j);
        const V* const skyHere = generatedSky ? &sky[static_cast<std::size_t>(j)] : nullptr;
        for (int k = 0; k < lattice.n; ++k) {
          const double x =
              (lattice.offsets[static_cast<std::size_t>(k)] + x0 + column) * lattice.sx;
          sum.add(renderer.pixel(x, y, lattice.footprint, skyHere), 1.0);
        }
      }
      line[column] = sum.scaled(lattice.weight);
    }
  }
};

}  // namespace

void supersample(const Renderer& renderer, std::int64_t x0, std::int64_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort) {
  const Lattice lattice(renderer);
  const SampledRect rect{renderer, lattice, static_cast<double>(x0), static_cast<double>(y0),
                         width,    out};
  foundation::boundedParallel(
      static_cast<std::uint64_t>(height), rowsPerChunk, abortPoll(abort),
      [&rect](std::size_t row) { rect.sampleRow(static_cast<std::int32_t>(row)); });
}

void renderSharp(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort) {
  checkRenderBounds(width, height, out);
  supersample(renderer, x0, y0, width, height, out, abort);
}

}  // namespace tavrin
