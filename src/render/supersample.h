#pragma once

#include <cstdint>
#include <functional>

#include "render/pixel.h"
#include "render/renderer.h"

namespace tavrin {

// Rows per chunk of every rasterising loop.
inline constexpr std::uint64_t rowsPerChunk = 4;

// The poll of every rasterising loop: the render's abort check, when there is one.
inline auto abortPoll(const std::function<void()>& abort) {
  return [&abort] {
    if (abort) abort();
  };
}

// The n × n lattice of Renderer::pixel samples of one row of pixels, averaged per pixel.
class RowSampler {
 public:
  explicit RowSampler(const Renderer& renderer);

  // Fills out[0 … width − 1] with pixels x0 … x0 + width − 1 of row origin + row. Sub-samples
  // sit at y = (offset + origin) + row, which is exact for offsets in halves and quarters but
  // rounds with sixths, so with three samples per axis the value depends on the origin.
  void sample(std::int64_t x0, std::int64_t origin, std::int32_t row, std::int32_t width,
              Pixel* out) const;

  // Whether a row's samples are the same whatever origin it is placed from.
  bool exactRowPlacement() const;

 private:
  const Renderer& renderer_;
};

// Averages the n × n lattice of Renderer::pixel samples of every pixel of the rectangle
// with origin (x0, y0) into out, rows in parallel; bounds are the caller's to check.
// The origin is wide because padding may push it past the range of the window's grid.
void supersample(const Renderer& renderer, std::int64_t x0, std::int64_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort);

// The sub-sampling stage of renderLayer alone, without the softness: supersample over the
// render window's pixel grid, with its bounds checked. Throws std::invalid_argument
// "Invalid render bounds".
void renderSharp(const Renderer& renderer, std::int32_t x0, std::int32_t y0, std::int32_t width,
                 std::int32_t height, Pixel* out, const std::function<void()>& abort);

}  // namespace tavrin
