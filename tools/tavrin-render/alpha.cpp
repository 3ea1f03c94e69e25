#include "alpha.h"

namespace tavrin::cli {

void unpremultiply(FloatImage& image) {
  const auto samples = image.samples();
  for (std::size_t i = 0; i < samples.size(); i += FloatImage::kChannels) {
    const float alpha = samples[i + 3];
    for (std::size_t c = 0; c < 3; ++c) samples[i + c] = alpha > 0 ? samples[i + c] / alpha : 0.0f;
  }
}

Rgba mattePixel(const Rgba& pixel, bool byBrightness) {
  return {0, 0, 0, byBrightness ? 0.2126f * pixel[0] + 0.7152f * pixel[1] + 0.0722f * pixel[2] : pixel[3]};
}

}  // namespace tavrin::cli
