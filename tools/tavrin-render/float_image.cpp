/*
 * Keeps an image as one contiguous block of floats, row after row. Pixel and row access both find
 * their place through offset, and flipRows works on whole rows. The spans handed out point into
 * that block, so a resize that reallocates it leaves earlier ones dangling.
 */
#include "float_image.h"

#include <algorithm>
#include <stdexcept>

namespace tavrin::cli {

std::string sizeText(ImageSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

FloatImage::FloatImage(ImageSize size, Rgba fill) : size_(size) {
  if (size.width < 0 || size.height < 0) throw std::invalid_argument("negative image size");
  const std::size_t pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  // New elements are left unset, so the loop below must write every pixel.
  samples_.resize(pixels * kChannels);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::copy(fill.begin(), fill.end(), samples_.begin() + static_cast<std::ptrdiff_t>(i * kChannels));
  }
}

void FloatImage::resize(ImageSize size) {
  if (size.width < 0 || size.height < 0) throw std::invalid_argument("negative image size");
  size_ = size;
  // Kept samples hold their flat positions, so after a change of width they belong to other
  // coordinates.
  samples_.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * kChannels);
}

// Coordinates must lie inside the image. At width 10, pixel (3, 2) starts at (2 * 10 + 3) * 4 =
// 92.
std::size_t FloatImage::offset(int x, int y) const {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width) +
          static_cast<std::size_t>(x)) * kChannels;
}

std::span<float, FloatImage::kChannels> FloatImage::pixel(int x, int y) {
  return std::span<float, kChannels>(samples_.data() + offset(x, y), kChannels);
}

std::span<const float, FloatImage::kChannels> FloatImage::pixel(int x, int y) const {
  return std::span<const float, kChannels>(samples_.data() + offset(x, y), kChannels);
}

std::span<float> FloatImage::row(int y) {
  return std::span<float>(samples_).subspan(offset(0, y), static_cast<std::size_t>(size_.width) * kChannels);
}

std::span<const float> FloatImage::row(int y) const {
  return std::span<const float>(samples_).subspan(offset(0, y), static_cast<std::size_t>(size_.width) * kChannels);
}

void flipRows(FloatImage& image) {
  // An odd height leaves its middle row in place.
  for (int top = 0, bottom = image.height() - 1; top < bottom; ++top, --bottom) {
    std::ranges::swap_ranges(image.row(top), image.row(bottom));
  }
}

}  // namespace tavrin::cli
