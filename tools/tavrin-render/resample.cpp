/*
 * Resizes an image by area averaging. The overlap of target and source pixels is worked out once
 * per axis, then each target pixel sums the source pixels under its column and row overlaps,
 * weighted by the product of the two shares.
 */
#include "resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin::cli {
namespace {

// The source pixels one target pixel covers along an axis, with the share of each.
struct Footprint {
  int first = 0;
  std::vector<double> weights;
};

// Each share is an overlap length divided by the target pixel's own length, so a footprint's
// shares sum to 1. From 3 pixels to 2 the ratio is 1.5: target 0 spans 0 to 1.5 and takes pixel 0
// by 2/3 and pixel 1 by 1/3; target 1 takes pixel 1 by 1/3 and pixel 2 by 2/3.
std::vector<Footprint> footprints(int from, int to) {
  std::vector<Footprint> all(static_cast<std::size_t>(to));
  const double ratio = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * ratio;
    // The cap keeps rounding in the product from pushing the last span past the source edge.
    const double end = std::min<double>(from, (i + 1) * ratio);
    Footprint& footprint = all[static_cast<std::size_t>(i)];
    footprint.first = std::min(from - 1, static_cast<int>(std::floor(start)));
    for (int j = footprint.first; j < from && j < end; ++j) {
      footprint.weights.push_back((std::min<double>(j + 1, end) - std::max<double>(j, start)) / (end - start));
    }
  }
  return all;
}

}  // namespace

FloatImage resampled(const FloatImage& image, ImageSize size) {
  if (size == image.size()) return image;
  const std::vector<Footprint> columns = footprints(image.width(), size.width);
  const std::vector<Footprint> rows = footprints(image.height(), size.height);
  FloatImage result(size);
  for (int y = 0; y < size.height; ++y) {
    const Footprint& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < size.width; ++x) {
      const Footprint& column = columns[static_cast<std::size_t>(x)];
      Rgba sum{0, 0, 0, 0};
      for (std::size_t j = 0; j < row.weights.size(); ++j) {
        for (std::size_t i = 0; i < column.weights.size(); ++i) {
          const double weight = row.weights[j] * column.weights[i];
          const auto pixel = image.pixel(column.first + static_cast<int>(i), row.first + static_cast<int>(j));
          for (std::size_t c = 0; c < 4; ++c) sum[c] += static_cast<float>(weight * pixel[c]);
        }
      }
      std::ranges::copy(sum, result.pixel(x, y).begin());
    }
  }
  return result;
}

}  // namespace tavrin::cli
