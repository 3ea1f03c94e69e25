/*
 * Turns the renderer's point samples into averaged pixels, one row at a time. supersample hands
 * the rows to a parallel loop; for each, RowSampler::sample builds a Lattice from the settings and
 * frame, and SampledRect::sampleRow splits the columns into a middle stretch that takes full
 * samples and outer stretches that take the sky alone. The renderer is reached through a const
 * reference and each row writes its own slice of the output, so rows need no order among
 * themselves. renderSharp adds the bounds check that supersample leaves to its caller.
 */
#include "render/supersample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "foundation/bounded_parallel.h"
#include "render/choices.h"
#include "render/rasterise.h"
#include "render/render_bounds.h"

namespace tavrin {
namespace {

constexpr int maxSamplesPerAxis = 3;

// The sub-sample lattice of one pixel and its mapping to canonical coordinates.
struct Lattice {
  // Quality values 0, 1 and 2 give one, two and three samples per axis; higher ones stay at three,
  // the capacity of offsets. For n = 2 the offsets are 0.25 and 0.75, for n = 3 they are 1/6, 1/2
  // and 5/6. Members initialise in declaration order, so n, sx and sy must stay declared before
  // footprint and weight.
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

  // The offset joins y0 before the row does; regrouping the sum can change its rounding when there
  // are three samples per axis.
  double canonicalY(std::int32_t row, int subRow) const {
    return (lattice.offsets[static_cast<std::size_t>(subRow)] + y0 + row) * lattice.sy;
  }

  // The generated sky depends on y alone, so it is evaluated once per sub-row.
  std::array<Rgb, maxSamplesPerAxis> skyOfSubRows(std::int32_t row) const {
    std::array<Rgb, maxSamplesPerAxis> sky{};
    for (int j = 0; j < lattice.n; ++j) {
      sky[static_cast<std::size_t>(j)] = renderer.background(x0 * lattice.sx, canonicalY(row, j));
    }
    return sky;
  }

  double canonicalX(std::int32_t column, int subColumn) const {
    return (lattice.offsets[static_cast<std::size_t>(subColumn)] + x0 + column) * lattice.sx;
  }

  // The columns [first, last) of the row whose samples the disc or its glow may reach; every
  // other pixel is the sky alone. Widened by a column on each side against rounding.
  struct Columns {
    std::int32_t first;
    std::int32_t last;
  };
  Columns reachedColumns(std::int32_t row) const {
    const double radius = renderer.reach(lattice.footprint);
    // Vertical distance from the disc's centre to the nearest point of the span between the first
    // and last sub-rows, zero when the centre lies within it.
    const double dy =
        std::clamp(renderer.discY, canonicalY(row, 0), canonicalY(row, lattice.n - 1)) -
        renderer.discY;
    // The negated comparison also sends a NaN distance to the empty range.
    if (!(std::fabs(dy) <= radius)) return {0, 0};
    const double half = std::sqrt(radius * radius - dy * dy);
    const double lastOffset = lattice.offsets[static_cast<std::size_t>(lattice.n - 1)];
    // Solves canonicalX for the column whose last sub-sample meets the left edge, and below for
    // the one whose first sub-sample meets the right edge; the 2.0 is one column of margin plus
    // one for the exclusive end. With sx = 1, x0 = 0, n = 2, discX = 10 and half = 3 this gives
    // 5.25 and 14.75, so columns [5, 15).
    const double first = (renderer.discX - half) / lattice.sx - x0 - lastOffset - 1.0;
    const double last = (renderer.discX + half) / lattice.sx - x0 - lattice.offsets[0] + 2.0;
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined. Clamping cannot remove a NaN, hence the separate test that falls back to the
    // whole row.
    const auto column = [this](double c) {
      return static_cast<std::int32_t>(std::clamp(c, 0.0, static_cast<double>(width)));
    };
    if (std::isnan(first) || std::isnan(last)) return {0, width};
    return {column(std::floor(first)), column(std::ceil(last))};
  }

  template <typename Sample>
  Pixel mean(std::int32_t column, const Sample& sample) const {
    PixelSum sum;
    for (int j = 0; j < lattice.n; ++j) {
      for (int k = 0; k < lattice.n; ++k) sum.add(sample(canonicalX(column, k), j), 1.0);
    }
    return sum.scaled(lattice.weight);
  }

  void sampleRow(std::int32_t row, Pixel* line) const {
    const bool generatedSky = renderer.settings.output == choice::generatedSky;
    const std::array<Rgb, maxSamplesPerAxis> sky =
        generatedSky ? skyOfSubRows(row) : std::array<Rgb, maxSamplesPerAxis>{};
    const auto skyOf = [&](int j) {
      return generatedSky ? &sky[static_cast<std::size_t>(j)] : nullptr;
    };
    const auto full = [&](double x, int j) {
      return renderer.pixel(x, canonicalY(row, j), lattice.footprint, skyOf(j));
    };
    const auto skyOnly = [&](double x, int j) {
      return renderer.skyPixel(x, canonicalY(row, j), skyOf(j));
    };
    const Columns reached = reachedColumns(row);
    for (std::int32_t column = reached.first; column < reached.last; ++column) {
      line[column] = mean(column, full);
    }
    // An empty reached range {0, 0} makes the first call a no-op and the second fill the whole
    // row.
    const auto fillSky = [&](std::int32_t begin, std::int32_t end) {
      if (begin == end) return;
      if (renderer.skyVariesAlongRows()) {
        for (std::int32_t column = begin; column < end; ++column) {
          line[column] = mean(column, skyOnly);
        }
      } else {
        // No sample changes along the row here, so one averaged pixel serves the whole stretch.
        std::fill(line + begin, line + end, mean(begin, skyOnly));
      }
    };
    fillSky(0, reached.first);
    fillSky(reached.last, width);
  }
};

}  // namespace

RowSampler::RowSampler(const Renderer& renderer) : renderer_(renderer) {}

void RowSampler::sample(std::int64_t x0, std::int64_t origin, std::int32_t row, std::int32_t width,
                        Pixel* out) const {
  const Lattice lattice(renderer_);
  const SampledRect rect{renderer_, lattice, static_cast<double>(x0), static_cast<double>(origin),
                         width};
  rect.sampleRow(row, out);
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
