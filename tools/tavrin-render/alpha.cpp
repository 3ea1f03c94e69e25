#include "alpha.h"

namespace tavrin::cli {

bool isOpaque(const FloatImage& image) {
  const auto samples = image.samples();
  for (std::size_t i = 3; i < samples.size(); i += FloatImage::kChannels) {
    if (samples[i] != 1.0f) return false;
  }
  return true;
}

void unpremultiply(FloatImage& image) {
  const auto samples = image.samples();
  for (std::size_t i = 0; i < samples.size(); i += FloatImage::kChannels) {
    const float alpha = samples[i + 3];
    for (std::size_t c = 0; c < 3; ++c) samples[i + c] = alpha > 0 ? samples[i + c] / alpha : 0.0f;
  }
}

FloatImage holdoutMatte(const FloatImage& image) {
  const bool byBrightness = isOpaque(image);
  FloatImage matte(image.size());
  const auto from = image.samples();
  const auto to = matte.samples();
  for (std::size_t i = 0; i < from.size(); i += FloatImage::kChannels) {
    to[i + 3] = byBrightness ? 0.2126f * from[i] + 0.7152f * from[i + 1] + 0.0722f * from[i + 2] : from[i + 3];
  }
  return matte;
}

}  // namespace tavrin::cli
