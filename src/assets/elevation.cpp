#include "assets/elevation.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "assets/height_file.h"
#include "assets/utf8_path.h"

namespace tavrin {
namespace {

// Bytes of one float32 height; the layout of the file is in assets/height_file.h.
constexpr std::size_t kSampleBytes = 4;

std::uint32_t littleEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

struct GridSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A header shorter than 8 bytes reads as zeros, which no size accepts.
GridSize readGridSize(std::istream& file) {
  std::array<unsigned char, 8> header{};
  file.read(reinterpret_cast<char*>(header.data()), header.size());
  const GridSize size{std::bit_cast<std::int32_t>(littleEndian32(header.data())),
                      std::bit_cast<std::int32_t>(littleEndian32(header.data() + 4))};
  if (size.width < height_file::kMinWidth || size.width > height_file::kMaxWidth ||
      size.height < height_file::kMinHeight || size.height > height_file::kMaxHeight) {
    throw std::runtime_error("Invalid elevation size");
  }
  return size;
}

// The header alone may ask for half a gigabyte, so a short file is refused before anything is
// allocated for it.
bool holdsBytes(std::istream& file, std::uint64_t bytes) {
  const std::streampos start = file.tellg();
  file.seekg(0, std::ios::end);
  const std::streampos end = file.tellg();
  file.seekg(start);
  return start >= 0 && end >= start && static_cast<std::uint64_t>(end - start) >= bytes;
}

Texel heightTexel(const unsigned char* bytes) {
  const float km = std::bit_cast<float>(littleEndian32(bytes));
  if (!height_file::holds(km)) {
    throw std::runtime_error("Invalid elevation sample");
  }
  return {km, km, km};
}

}  // namespace

std::optional<Map> readElevation(const std::string& path) {
  std::ifstream file(utf8Path(path), std::ios::binary);
  if (!file.is_open()) return std::nullopt;

  const GridSize size = readGridSize(file);
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  if (!holdsBytes(file, kSampleBytes * width * height)) {
    throw std::runtime_error("Incomplete elevation map");
  }

  Map map;
  map.width = size.width;
  map.height = size.height;
  map.texels.reserve(width * height);
  std::vector<unsigned char> row(kSampleBytes * width);
  for (std::size_t y = 0; y < height; ++y) {
    file.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()));
    if (!file) throw std::runtime_error("Incomplete elevation map");
    for (std::size_t x = 0; x < width; ++x)
      map.texels.push_back(heightTexel(&row[kSampleBytes * x]));
  }
  return map;
}

}  // namespace tavrin
