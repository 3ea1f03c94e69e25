#include "render/render_bounds.h"

#include <stdexcept>

namespace tavrin {

void checkRenderBounds(std::int32_t width, std::int32_t height, const Pixel* out) {
  const bool empty = width == 0 || height == 0;
  if (width < 0 || height < 0 || std::int64_t{width} * height > maxRenderPixels ||
      (!empty && out == nullptr)) {
    throw std::invalid_argument("Invalid render bounds");
  }
}

}  // namespace tavrin
