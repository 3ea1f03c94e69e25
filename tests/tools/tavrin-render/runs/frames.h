#pragma once

#include <filesystem>

#include "tavrin-render/images.h"
#include "tools/tavrin-render/written_images.h"

namespace tavrin::test {

// Frames as the tool wrote them, read back with readers independent of the tool's.
inline cli::FloatImage frame(const std::filesystem::path& file) { return readWritten(file); }

// Rec.709 luminance of a pixel, row 0 at the top.
inline double luminance(const cli::FloatImage& image, int x, int y) {
  const auto p = image.pixel(x, y);
  return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

inline double alpha(const cli::FloatImage& image, int x, int y) { return image.pixel(x, y)[3]; }

}  // namespace tavrin::test
