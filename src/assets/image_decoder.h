#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/uninitialised_allocator.h"

namespace tavrin {

// An image as 8-bit RGB: three bytes per pixel, top row first. The buffer is left
// uninitialised until decoded, so that a file that ends early never costs the whole image.
struct RgbImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  foundation::UnsetVector<std::uint8_t> pixels;

  std::size_t bytes() const { return pixels.size(); }
};

// Decodes a JPEG or PNG file held in memory, told apart by its signature, as the platform's
// decoder would: the first frame, alpha dropped, grey, palette and 16-bit samples converted to
// 8-bit RGB. The size in the image's header is checked before any pixel memory is allocated.
// Throws std::runtime_error: "Invalid texture dimensions" for a size outside the map's limits,
// else "Invalid lunar texture" for anything that is not a whole, uncorrupted image.
RgbImage decodeImage(std::span<const std::uint8_t> file);

// The decoders behind decodeImage, each given a file with its own signature.
RgbImage decodeJpeg(std::span<const std::uint8_t> file);
RgbImage decodePng(std::span<const std::uint8_t> file);

// For the decoders: the image buffer for a size read from a header, after checking it.
RgbImage allocateRgbImage(std::int64_t width, std::int64_t height);
// For the decoders: a failed decode, told as a bad size when the header gave one.
[[noreturn]] void refuseImage(std::int64_t headerWidth, std::int64_t headerHeight);

}  // namespace tavrin
