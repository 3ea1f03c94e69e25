#include "render/rasterise.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "foundation/bounded_parallel.h"
#include "foundation/uninitialised_allocator.h"
#include "render/render_bounds.h"
#include "render/softness.h"
#include "render/supersample.h"

namespace tavrin {
namespace {

// Narrower softness, in output pixels, is invisible and skips the blur entirely.
constexpr double narrowestBlur = 0.08;

// The work buffers of renderRows: 2^21 pixels, 32 MiB.
constexpr std::int64_t workingPixels = std::int64_t{1} << 21;

// Where row placement depends on the origin, bands start every 32 rows of the window, or
// every ⌊262144 / width⌋ rows of a window wider than 8192, so that a frame's values never
// depend on the machine or on the memory at hand.
constexpr std::int64_t placedBandRows = 32;
constexpr std::int64_t widestPlacedBand = 8192;
constexpr std::int64_t placedBandPixels = 262144;

// The blur's reach beyond the rectangle, none when the softness is too narrow to blur.
struct Reach {
  bool blurred;
  Softness sigma;
  std::int64_t x;
  std::int64_t y;
};

Reach reachOf(const Renderer& renderer) {
  const Softness sigma = softnessInPixels(renderer);
  if (std::max(sigma.x, sigma.y) < narrowestBlur) return {false, sigma, 0, 0};
  return {true, sigma, blurRadius(sigma.x), blurRadius(sigma.y)};
}

// The pixels of a row equal to its first one, bit for bit, are [0, left); those equal to its
// last one are [right, width).
struct EndRuns {
  std::int32_t left = 0;
  std::int32_t right = 0;
};

bool samePixel(const Pixel& a, const Pixel& b) { return std::memcmp(&a, &b, sizeof(Pixel)) == 0; }

EndRuns endRuns(const Pixel* row, std::int32_t width) {
  EndRuns runs{0, width};
  while (runs.left < width && samePixel(row[runs.left], row[0])) ++runs.left;
  if (runs.left == width) return {width, 0};
  // Not every pixel equals the first, so one differs from the last too and the loop stops.
  while (samePixel(row[runs.right - 1], row[width - 1])) --runs.right;
  return runs;
}

// Σ_j kernel[j] · source[j·stride]: one target pixel.
Pixel convolved(const Pixel* source, std::ptrdiff_t stride, const std::vector<double>& kernel) {
  PixelSum sum;
  for (const double weight : kernel) {
    sum.add(*source, weight);
    source += stride;
  }
  return sum.scaled(1.0);
}

// target[c] = Σ_j kernel[j] · source[c + j·stride] for the width pixels of one row. `uniform`
// says which target columns read taps all equal to those of column 0 ([0, left)) or of the last
// column ([right, width)): the sum there is the same sum of the same values, so it is made once
// and copied, with the same result. Rows of sky beyond the Moon's reach are such runs.
void convolveRow(const Pixel* source, std::ptrdiff_t stride, const std::vector<double>& kernel,
                 Pixel* target, std::int32_t width, EndRuns uniform) {
  if (width == 0) return;
  const std::int32_t left = std::clamp(uniform.left, 1, width);
  const std::int32_t right = std::clamp(uniform.right, left, width);
  target[0] = convolved(source, stride, kernel);
  std::fill(target + 1, target + left, target[0]);
  for (std::int32_t c = left; c < right; ++c) target[c] = convolved(source + c, stride, kernel);
  if (right == width) return;
  target[right] = convolved(source + right, stride, kernel);
  std::fill(target + right + 1, target + width, target[right]);
}

// The rectangle in bands of bandRows rows, each sampled from its own first row and padded by
// the blur's reach, so that the blur needs no edge rule. Bands are taken in groups that fill
// the work buffers, allocated once; each group is one parallel pass of single rows (two with
// the blur: sampling with the horizontal blur, then the vertical blur), and each finished row
// goes to the sink on the thread that made it.
class Bands {
 public:
  Bands(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
        std::int32_t height, std::int64_t bandRows, const RowSink& sink,
        const std::function<void()>& abort)
      : sampler_(renderer),
        reach_(reachOf(renderer)),
        x0_(x0),
        y0_(y0),
        width_(width),
        height_(height),
        bandRows_(bandRows),
        padded_(bandRows + 2 * reach_.y),
        paddedWidth_(width + 2 * reach_.x),
        sink_(sink),
        abort_(abort) {
    // Radii are at most 2^28 and the sizes below 2^31, so nothing here overflows 64 bits.
    if (reach_.blurred && paddedWidth_ * padded_ > maxRenderPixels)
      throw std::invalid_argument("Blur buffer too large");
    const std::int64_t perBand = padded_ * (paddedWidth_ + (reach_.blurred ? width_ : 0));
    const std::int64_t bands = (height_ + bandRows_ - 1) / bandRows_;
    groupBands_ = std::clamp<std::int64_t>(workingPixels / perBand, 1, bands);
    sharp_.resize(static_cast<std::size_t>(groupBands_ * padded_ * paddedWidth_));
    if (reach_.blurred) {
      kernelX_ = gaussianKernel(reach_.sigma.x, reach_.x);
      kernelY_ = gaussianKernel(reach_.sigma.y, reach_.y);
      rows_.resize(static_cast<std::size_t>(groupBands_ * padded_ * width_));
      rowRuns_.resize(static_cast<std::size_t>(groupBands_ * padded_));
    }
  }

  void run() {
    const std::int64_t groupRows = groupBands_ * bandRows_;
    for (std::int64_t first = 0; first < height_; first += groupRows) {
      renderGroup(first, std::min(groupRows, height_ - first));
    }
  }

 private:
  void renderGroup(std::int64_t first, std::int64_t rows) {
    const std::int64_t bands = (rows + bandRows_ - 1) / bandRows_;
    foundation::boundedParallel(
        static_cast<std::uint64_t>(rows + bands * 2 * reach_.y), 1, abortPoll(abort_),
        [&](std::size_t i) { samplePaddedRow(first, static_cast<std::int64_t>(i)); });
    if (!reach_.blurred) return;
    foundation::boundedParallel(
        static_cast<std::uint64_t>(rows), 1, abortPoll(abort_),
        [&](std::size_t q) { blurRow(first, static_cast<std::int64_t>(q)); });
  }

  // Padded row i of the group whose first row is `first`: row i mod padded of band i / padded.
  void samplePaddedRow(std::int64_t first, std::int64_t i) {
    const std::int64_t band = i / padded_;
    const std::int64_t row = i % padded_;
    const std::int64_t bandFirst = first + band * bandRows_;
    Pixel* const sharp = sharp_.data() + i * paddedWidth_;
    sampler_.sample(x0_ - reach_.x, y0_ + bandFirst - reach_.y, static_cast<std::int32_t>(row),
                    static_cast<std::int32_t>(paddedWidth_), sharp);
    if (reach_.blurred) {
      // Column c reads sharp columns c … c + 2·reach.
      const EndRuns sharpRuns = endRuns(sharp, static_cast<std::int32_t>(paddedWidth_));
      const auto taps = static_cast<std::int32_t>(2 * reach_.x);
      Pixel* const blurred = rows_.data() + i * width_;
      convolveRow(sharp, 1, kernelX_, blurred, width_, {sharpRuns.left - taps, sharpRuns.right});
      rowRuns_[static_cast<std::size_t>(i)] = endRuns(blurred, width_);
    } else {
      sink_(sharp, static_cast<std::int32_t>(bandFirst + row));
    }
  }

  // Output row q of the group, blurred vertically into its band's sharp row, no longer read.
  void blurRow(std::int64_t first, std::int64_t q) {
    const std::int64_t i = q / bandRows_ * padded_ + q % bandRows_;
    Pixel* const target = sharp_.data() + i * paddedWidth_;
    // Each column's taps are rows i … i + 2·reach of that column.
    EndRuns uniform{width_, 0};
    for (std::int64_t j = i; j <= i + 2 * reach_.y; ++j) {
      const EndRuns runs = rowRuns_[static_cast<std::size_t>(j)];
      uniform = {std::min(uniform.left, runs.left), std::max(uniform.right, runs.right)};
    }
    convolveRow(rows_.data() + i * width_, width_, kernelY_, target, width_, uniform);
    sink_(target, static_cast<std::int32_t>(first + q));
  }

  RowSampler sampler_;
  Reach reach_;
  std::int64_t x0_;
  std::int64_t y0_;
  std::int32_t width_;
  std::int64_t height_;
  std::int64_t bandRows_;
  std::int64_t padded_;       // sampled rows of a band
  std::int64_t paddedWidth_;  // sampled columns of a row
  std::int64_t groupBands_ = 1;
  const RowSink& sink_;
  const std::function<void()>& abort_;
  std::vector<double> kernelX_;
  std::vector<double> kernelY_;
  // Allocated once per render and left unset: every row is written before it is read.
  foundation::UnsetVector<Pixel> sharp_;  // each row written by one participant of a pass
  foundation::UnsetVector<Pixel> rows_;   // the sharp rows blurred horizontally
  std::vector<EndRuns> rowRuns_;  // of each of rows_
};

// Bands as tall as the work buffers allow where placement is exact, otherwise the placed ones.
std::int64_t windowBandRows(const Renderer& renderer, std::int32_t width, std::int32_t height) {
  if (!RowSampler(renderer).exactRowPlacement()) {
    const std::int64_t placed =
        width <= widestPlacedBand ? placedBandRows : placedBandPixels / width;
    return std::min<std::int64_t>(placed, height);
  }
  const Reach reach = reachOf(renderer);
  const std::int64_t perRow = width + 2 * reach.x + (reach.blurred ? width : 0);
  return std::clamp<std::int64_t>(workingPixels / perRow - 2 * reach.y, 1, height);
}

}  // namespace

void renderLayer(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort) {
  if (!reachOf(renderer).blurred) {
    renderSharp(renderer, x0, y0, width, height, out, abort);
    return;
  }
  checkRenderBounds(width, height, out);
  if (width == 0 || height == 0) return;
  const RowSink copy = [out, width](const Pixel* row, std::int32_t r) {
    std::copy(row, row + width, out + static_cast<std::ptrdiff_t>(r) * width);
  };
  Bands(renderer, x0, y0, width, height, height, copy, abort).run();
}

void renderRows(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
                std::int32_t height, const RowSink& sink, const std::function<void()>& abort) {
  checkRenderSize(width, height);
  if (width == 0 || height == 0) return;
  Bands(renderer, x0, y0, width, height, windowBandRows(renderer, width, height), sink, abort)
      .run();
}

}  // namespace tavrin
