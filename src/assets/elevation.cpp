#include "assets/elevation.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "assets/height_file.h"
#include "assets/regular_file.h"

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

constexpr std::size_t kHeaderBytes = 8;

// A header shorter than 8 bytes reads as zeros, which no size accepts; so does anything that
// is not a regular file, which is never read.
GridSize readGridSize(RegularFile& file) {
  std::array<unsigned char, kHeaderBytes> header{};
  file.read(header);
  const GridSize size{std::bit_cast<std::int32_t>(littleEndian32(header.data())),
                      std::bit_cast<std::int32_t>(littleEndian32(header.data() + 4))};
  if (size.width < height_file::kMinWidth || size.width > height_file::kMaxWidth ||
      size.height < height_file::kMinHeight || size.height > height_file::kMaxHeight) {
    throw std::runtime_error("Invalid elevation size");
  }
  return size;
}

float heightSample(const unsigned char* bytes) {
  const float km = std::bit_cast<float>(littleEndian32(bytes));
  if (!height_file::holds(km)) {
    throw std::runtime_error("Invalid elevation sample");
  }
  return km;
}

}  // namespace

std::optional<Map> readElevation(const std::string& path) {
  RegularFile file(path);
  if (file.state() == RegularFile::State::missing) return std::nullopt;

  const GridSize size = readGridSize(file);
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  // The header alone may ask for a gigabyte, so a short file is refused before anything
  // is allocated for it; only the samples the header names are read.
  if (file.size() < kHeaderBytes + kSampleBytes * width * height) {
    throw std::runtime_error("Incomplete elevation map");
  }

  Map map;
  map.width = size.width;
  map.height = size.height;
  map.grey.reserve(width * height);
  std::vector<unsigned char> row(kSampleBytes * width);
  for (std::size_t y = 0; y < height; ++y) {
    if (file.read(row) != row.size()) throw std::runtime_error("Incomplete elevation map");
    for (std::size_t x = 0; x < width; ++x)
      map.grey.push_back(heightSample(&row[kSampleBytes * x]));
  }
  return map;
}

}  // namespace tavrin
