/*
 * Throws on pixel rectangles that are negative, too large or lack an output.
 */
#include "render/render_bounds.h"

#include <stdexcept>

namespace tavrin {

void checkRenderSize(std::int32_t width, std::int32_t height) {
  // The product is taken in 64 bits, since 65536 × 65536 would overflow 32.
  if (width < 0 || height < 0 || std::int64_t{width} * height > maxRenderPixels) {
    throw std::invalid_argument("Invalid render bounds");
  }
}

void checkRenderBounds(std::int32_t width, std::int32_t height, const Pixel* out) {
  checkRenderSize(width, height);
  if (width != 0 && height != 0 && out == nullptr) {
    throw std::invalid_argument("Invalid render bounds");
  }
}

}  // namespace tavrin
