/*
 * Turns 8-bit sRGB pixels into a linear-light Map, with a 256-entry table doing the decoding.
 * Pixels with extra channels are first packed down to three bytes each, then handed to the
 * overload that takes packed RGB. That one either decodes every texel up front or, for a large
 * image, keeps the bytes and attaches the table for later lookup. The size check is separate and
 * neither overload calls it.
 */
#include "assets/color_map.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "foundation/bounded_parallel.h"
#include "foundation/srgb_curve.h"

namespace tavrin {
namespace {

constexpr std::int64_t kMinTextureWidth = 4;
constexpr std::int64_t kMaxTextureWidth = 32768;
constexpr std::int64_t kMinTextureHeight = 2;
constexpr std::int64_t kMaxTextureHeight = 16384;

// The sRGB decoding curve, evaluated in double for each of the 256 byte values.
std::array<float, 256> makeSrgbToLinear() {
  std::array<float, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] = static_cast<float>(srgbDecode(static_cast<double>(byte) / 255.0));
  }
  return table;
}

// Built once, on first use. Large maps keep a pointer to this table, so it must stay static.
const std::array<float, 256>& srgbToLinear() {
  static const std::array<float, 256> table = makeSrgbToLinear();
  return table;
}

}  // namespace

void checkTextureDimensions(std::int64_t width, std::int64_t height) {
  if (width < kMinTextureWidth || width > kMaxTextureWidth || height < kMinTextureHeight ||
      height > kMaxTextureHeight) {
    throw std::runtime_error("Invalid texture dimensions");
  }
}

Map linearColorMap(std::int32_t width, std::int32_t height,
                   foundation::UnsetVector<std::uint8_t> rgb) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The size must match exactly, since the loop below reads rgb unchecked.
  if (rgb.size() != 3 * count) throw std::runtime_error("Invalid lunar texture");
  const auto& linear = srgbToLinear();
  Map map;
  map.width = width;
  map.height = height;
  if (count > Map::kShippedTexels) {
    map.codes = std::move(rgb);
    // Points at the shared table, so the map owns its codes but not their decoded values.
    map.codeValues = &linear;
    return map;
  }
  map.texels.resize(count);
  // A row at a time, on the process's workers: a 4K map is 8 million texels.
  foundation::boundedParallel(
      static_cast<std::uint64_t>(height), 16, [] {},
      [&](std::size_t y) {
        // Each row writes only its own texels, so the workers need no lock.
        const std::size_t first = y * static_cast<std::size_t>(width);
        for (std::size_t i = first; i < first + static_cast<std::size_t>(width); ++i) {
          const std::uint8_t* code = rgb.data() + 3 * i;
          map.texels[i] = {linear[code[0]], linear[code[1]], linear[code[2]]};
        }
      });
  return map;
}

Map linearColorMap(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
                   std::size_t bytesPerPixel) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // bytesPerPixel must be at least 3. The division drops a partial last pixel: a 4 by 2 image at 4
  // bytes needs 32, and 31 gives 7 whole pixels, fewer than 8, so it throws.
  if (pixels.size() / bytesPerPixel < count) throw std::runtime_error("Invalid lunar texture");
  foundation::UnsetVector<std::uint8_t> rgb;
  rgb.resize(3 * count);
  foundation::boundedParallel(static_cast<std::uint64_t>(height), 16, [] {}, [&](std::size_t y) {
    const std::size_t first = y * static_cast<std::size_t>(width);
    for (std::size_t i = first; i < first + static_cast<std::size_t>(width); ++i) {
      const std::uint8_t* pixel = pixels.data() + i * bytesPerPixel;
      std::copy(pixel, pixel + 3, rgb.data() + 3 * i);
    }
  });
  return linearColorMap(width, height, std::move(rgb));
}

}  // namespace tavrin
