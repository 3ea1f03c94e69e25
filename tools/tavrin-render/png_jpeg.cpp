/*
 * Converts between PNG or JPEG bytes and float images, leaving the formats themselves to the stb
 * wrapper. Decoding divides by the full scale of the stored depth; encoding goes down to 8 bits.
 */
#include "png_jpeg.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "stb_codec.h"

namespace tavrin::cli {
namespace {

template <typename Sample>
FloatImage toFloat(const stb::Pixels<Sample>& pixels, ImageSize size, float fullScale) {
  // The header can be readable while the pixel data is not, so this is checked apart from the
  // size.
  if (!pixels) throw std::runtime_error("damaged PNG or JPEG image");
  FloatImage image(size);
  const std::span<float> samples = image.samples();
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(pixels[i]) / fullScale;
  return image;
}

unsigned char toByte(float value) {
  // Written as a negation because comparisons with NaN are false.
  if (!(value > 0.0f)) return 0;  // also NaN
  // Clamping comes before scaling, so the result fits a byte: 0.5 gives 127.5, which rounds to
  // 128.
  return static_cast<unsigned char>(std::lround(std::min(value, 1.0f) * 255.0f));
}

}  // namespace

FloatImage decodePngOrJpeg(std::span<const unsigned char> file) {
  const std::optional<ImageSize> size = stb::imageSize(file);
  if (!size) throw std::runtime_error("not a PNG or JPEG image");
  // Chosen by stored depth, so 16-bit files keep their precision.
  if (stb::hasSixteenBitSamples(file)) return toFloat(stb::decode16(file, *size), *size, 65535.0f);
  return toFloat(stb::decode8(file, *size), *size, 255.0f);
}

std::vector<unsigned char> encodePng(const FloatImage& image) {
  if (image.width() < 1 || image.height() < 1) throw std::runtime_error("empty image");
  std::vector<unsigned char> rgba(image.samples().size());
  std::ranges::transform(image.samples(), rgba.begin(), toByte);
  std::vector<unsigned char> file = stb::encodePng(image.size(), rgba);
  if (file.empty()) throw std::runtime_error("PNG encoding failed");
  return file;
}

}  // namespace tavrin::cli
