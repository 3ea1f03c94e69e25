/*
 * Reads an image in display coordinates, subtracting the data window's corner to find the stored
 * pixel.
 */
#include "file_image.h"

#include <algorithm>

namespace tavrin::cli {

Rgba FileImage::at(int x, int y) const {
  const int dataX = x - left;
  const int dataY = y - top;
  if (dataX < 0 || dataY < 0 || dataX >= data.width() || dataY >= data.height()) return {0, 0, 0, 0};
  Rgba pixel;
  std::ranges::copy(data.pixel(dataX, dataY), pixel.begin());
  return pixel;
}

bool FileImage::opaque() const {
  const bool covers = left <= 0 && top <= 0 && left + data.width() >= display.width && top + data.height() >= display.height;
  if (!covers) return false;
  // Runs over the display window in data coordinates: with top -2 and a display height of 10, rows
  // 2 to 11.
  for (int y = -top; y < display.height - top; ++y) {
    const auto row = data.row(y);
    for (int x = -left; x < display.width - left; ++x) {
      if (row[static_cast<std::size_t>(x) * FloatImage::kChannels + 3] != 1.0f) return false;
    }
  }
  return true;
}

}  // namespace tavrin::cli
