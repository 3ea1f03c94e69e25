// The one translation unit that holds the JPEG and PNG decoder. It is built without the
// project's warnings, and STB_IMAGE_STATIC keeps every decoder symbol local to it, so the
// plug-in neither exports nor clashes with a host's or a tool's own copy.
#ifndef _WIN32

#include "assets/stb_decoder.h"

#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace tavrin::stb {
namespace {

bool fitsDecoder(std::span<const unsigned char> file) {
  return !file.empty() && file.size() <= static_cast<std::size_t>(INT_MAX);
}

}  // namespace

std::optional<ImageSize> imageSize(std::span<const unsigned char> file) {
  if (!fitsDecoder(file)) return std::nullopt;
  ImageSize size;
  int channels = 0;
  if (stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &size.width, &size.height,
                            &channels) == 0) {
    return std::nullopt;
  }
  return size;
}

void FreePixels::operator()(unsigned char* pixels) const noexcept { stbi_image_free(pixels); }

RgbPixels decodeRgb(std::span<const unsigned char> file, ImageSize size) {
  if (!fitsDecoder(file)) return nullptr;
  ImageSize decoded;
  int channels = 0;
  RgbPixels pixels(stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &decoded.width,
                                         &decoded.height, &channels, 3));
  if (decoded.width != size.width || decoded.height != size.height) return nullptr;
  return pixels;
}

}  // namespace tavrin::stb

#endif  // _WIN32
