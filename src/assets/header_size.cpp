#include "assets/header_size.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "assets/image_signature.h"

namespace tavrin {
namespace {

constexpr std::array<std::uint8_t, 4> kIhdr = {'I', 'H', 'D', 'R'};

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
  return value;
}

// The signature, then the first chunk, which must be IHDR: its width and height at 16 and 20.
std::optional<HeaderSize> pngSize(std::span<const std::uint8_t> file) {
  if (file.size() < 24 || !std::equal(kIhdr.begin(), kIhdr.end(), file.begin() + 12)) {
    return std::nullopt;
  }
  return HeaderSize{bigEndian(file, 16, 4), bigEndian(file, 20, 4)};
}

// A start-of-frame marker of any coding (baseline, progressive, lossless, arithmetic); C4, C8
// and CC share the range but are other segments.
bool isFrameHeader(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool standsAlone(std::uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// The segments after the start of image, skipped by their lengths up to the first frame header
// (its precision byte, then height and width).
std::optional<HeaderSize> jpegSize(std::span<const std::uint8_t> file) {
  std::size_t at = 2;
  while (at < file.size()) {
    if (file[at] != 0xFF) return std::nullopt;
    while (at < file.size() && file[at] == 0xFF) ++at;  // fill bytes
    if (at == file.size()) return std::nullopt;
    const std::uint8_t marker = file[at++];
    if (standsAlone(marker)) continue;
    if (marker == 0xD9 || marker == 0xDA || file.size() - at < 2) return std::nullopt;
    const std::size_t length = bigEndian(file, at, 2);
    if (length < 2) return std::nullopt;
    if (isFrameHeader(marker)) {
      if (length < 7 || file.size() - at < 7) return std::nullopt;
      return HeaderSize{bigEndian(file, at + 5, 2), bigEndian(file, at + 3, 2)};
    }
    if (file.size() - at < length) return std::nullopt;
    at += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<HeaderSize> headerSize(std::span<const std::uint8_t> file) {
  if (startsWith(file, kPngSignature)) return pngSize(file);
  if (startsWith(file, kJpegSignature)) return jpegSize(file);
  return std::nullopt;
}

}  // namespace tavrin
