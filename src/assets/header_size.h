#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tavrin {

struct HeaderSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The size a PNG's header or a JPEG's first frame header declares, read from the file's
// leading bytes without decoding anything; nothing when the bytes are neither or end first.
std::optional<HeaderSize> headerSize(std::span<const std::uint8_t> file);

}  // namespace tavrin
