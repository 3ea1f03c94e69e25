// Where the Windows Imaging Component is not available.
#ifndef _WIN32

#include "assets/image_decoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "assets/color_map.h"

namespace tavrin {
namespace {

constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> file, const std::array<std::uint8_t, N>& signature) {
  return file.size() >= N && std::equal(signature.begin(), signature.end(), file.begin());
}

}  // namespace

RgbImage decodeImage(std::span<const std::uint8_t> file) {
  if (startsWith(file, kJpegSignature)) return decodeJpeg(file);
  if (startsWith(file, kPngSignature)) return decodePng(file);
  throw std::runtime_error("Invalid lunar texture");
}

RgbImage allocateRgbImage(std::int64_t width, std::int64_t height) {
  checkTextureDimensions(width, height);
  RgbImage image;
  image.width = static_cast<std::int32_t>(width);
  image.height = static_cast<std::int32_t>(height);
  image.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(image.bytes());
  return image;
}

void refuseImage(std::int64_t headerWidth, std::int64_t headerHeight) {
  if (headerWidth > 0 && headerHeight > 0) checkTextureDimensions(headerWidth, headerHeight);
  throw std::runtime_error("Invalid lunar texture");
}

}  // namespace tavrin

#endif  // _WIN32
