#pragma once

#include <memory>
#include <optional>
#include <span>

namespace tavrin::stb {

// JPEG and PNG decoding from a file's bytes held in memory.

struct ImageSize {
  int width = 0;
  int height = 0;
};

// The size in pixels from the image's header, without decoding it; nothing if the bytes are
// not a JPEG or PNG image.
std::optional<ImageSize> imageSize(std::span<const unsigned char> file);

struct FreePixels {
  void operator()(unsigned char* pixels) const noexcept;
};
using RgbPixels = std::unique_ptr<unsigned char[], FreePixels>;

// Three bytes per pixel (R, G, B; alpha dropped), top row first; null unless the whole image
// decodes at the given size.
RgbPixels decodeRgb(std::span<const unsigned char> file, ImageSize size);

}  // namespace tavrin::stb
