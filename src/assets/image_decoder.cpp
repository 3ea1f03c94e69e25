// Where the Windows Imaging Component is not available.
#ifndef _WIN32

#include "assets/image_decoder.h"

#include <stdexcept>

#include "assets/color_map.h"
#include "assets/image_signature.h"

namespace tavrin {

RgbImage decodeImage(std::span<const std::uint8_t> file) {
  if (startsWith(file, kJpegSignature)) return decodeJpeg(file);
  if (startsWith(file, kPngSignature)) return decodePng(file);
  // A file too short to hold either signature, an empty one included, ends here too.
  throw std::runtime_error("Invalid lunar texture");
}

RgbImage allocateRgbImage(std::int64_t width, std::int64_t height) {
  // Must come before the casts below: a width of 4294967297 would narrow to 1.
  checkTextureDimensions(width, height);
  RgbImage image;
  image.width = static_cast<std::int32_t>(width);
  image.height = static_cast<std::int32_t>(height);
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  return image;
}

void refuseImage(std::int64_t headerWidth, std::int64_t headerHeight) {
  // decodeJpeg passes 0 × 0 when no frame header was read, which skips the size check; a size
  // within the limits passes it and falls through to the general error.
  if (headerWidth > 0 && headerHeight > 0) checkTextureDimensions(headerWidth, headerHeight);
  throw std::runtime_error("Invalid lunar texture");
}

}  // namespace tavrin

#endif  // _WIN32
