/*
 * Converts premultiplied samples to straight colour in place and reduces matte pixels to alpha
 * alone.
 */
#include "alpha.h"

#include "foundation/colour.h"

namespace tavrin::cli {

void unpremultiply(FloatImage& image) {
  const auto samples = image.samples();
  for (std::size_t i = 0; i < samples.size(); i += FloatImage::kChannels) {
    // Alpha itself stays as it is: (0.2, 0.1, 0, 0.5) becomes (0.4, 0.2, 0, 0.5).
    const float alpha = samples[i + 3];
    for (std::size_t c = 0; c < 3; ++c) samples[i + c] = alpha > 0 ? samples[i + c] / alpha : 0.0f;
  }
}

Rgba mattePixel(const Rgba& pixel, bool byBrightness) {
  if (!byBrightness) return {0, 0, 0, pixel[3]};
  return {0, 0, 0, luminanceOf(RgbOf<float>{pixel[0], pixel[1], pixel[2]})};
}

}  // namespace tavrin::cli
