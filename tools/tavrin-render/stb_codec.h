#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "float_image.h"

namespace tavrin::cli::stb {

// Thin wrappers around the stb PNG/JPEG decoder and PNG encoder; pixels are RGBA, top row first.

struct FreePixels {
  void operator()(void* pixels) const noexcept;
};
template <typename Sample>
using Pixels = std::unique_ptr<Sample[], FreePixels>;

// The size from the file's header; nothing if the bytes are not a PNG or JPEG image.
std::optional<ImageSize> imageSize(std::span<const unsigned char> file);
bool hasSixteenBitSamples(std::span<const unsigned char> file);

// Null unless the whole image decodes at the given size.
Pixels<unsigned char> decode8(std::span<const unsigned char> file, ImageSize size);
Pixels<unsigned short> decode16(std::span<const unsigned char> file, ImageSize size);

// An 8-bit RGBA PNG file; empty on failure.
std::vector<unsigned char> encodePng(ImageSize size, std::span<const unsigned char> rgba);

}  // namespace tavrin::cli::stb
