#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "foundation/uninitialised_allocator.h"

namespace tavrin::cli {

struct ImageSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// "1920x1080", as the options write sizes.
std::string sizeText(ImageSize size);

using Rgba = std::array<float, 4>;

// RGBA float pixels, row 0 at the top as image files store them (OpenFX images count rows
// from the bottom: see flipRows).
class FloatImage {
 public:
  static constexpr int kChannels = 4;

  FloatImage() = default;
  // Throws std::invalid_argument for a negative size.
  FloatImage(ImageSize size, Rgba fill = {0, 0, 0, 0});

  int width() const { return size_.width; }
  int height() const { return size_.height; }
  ImageSize size() const { return size_; }

  std::span<float, kChannels> pixel(int x, int y);
  std::span<const float, kChannels> pixel(int x, int y) const;
  // Makes the image `size` keeping its storage where it can, for a caller that writes every
  // sample: the samples are left as they were, and a larger size's new ones are unset.
  void resize(ImageSize size);
  std::span<float> row(int y);
  std::span<const float> row(int y) const;
  // Every channel of every pixel, top row first.
  std::span<float> samples() { return samples_; }
  std::span<const float> samples() const { return samples_; }

 private:
  std::size_t offset(int x, int y) const;

  ImageSize size_;
  foundation::UnsetVector<float> samples_;
};

// Reverses the row order in place: top-down file order to OpenFX bottom-up order and back.
void flipRows(FloatImage& image);

}  // namespace tavrin::cli
