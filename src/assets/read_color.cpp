// Colour map decoding where the Windows Imaging Component is not available.
#ifndef _WIN32

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "assets/assets.h"
#include "assets/color_map.h"
#include "assets/image_decoder.h"
#include "assets/regular_file.h"

namespace tavrin {
namespace {

// Far more than any JPEG or PNG of the largest map needs.
constexpr std::uint64_t kMaxFileBytes = 1ull << 30;

[[noreturn]] void invalidTexture() { throw std::runtime_error("Invalid lunar texture"); }

std::vector<std::uint8_t> readFile(const std::string& path) {
  RegularFile file(path);
  if (file.state() != RegularFile::State::opened || file.size() > kMaxFileBytes) invalidTexture();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
  if (file.read(bytes) != bytes.size()) invalidTexture();
  return bytes;
}

}  // namespace

Map readColor(const std::string& path) {
  RgbImage image = decodeImage(readFile(path));
  return linearColorMap(image.width, image.height, std::move(image.pixels));
}

}  // namespace tavrin

#endif  // _WIN32
