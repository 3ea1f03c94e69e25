#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace tavrin::test {

using Bytes = std::vector<unsigned char>;

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
void writeFile(const std::filesystem::path& path, const std::string& text);
Bytes readFile(const std::filesystem::path& path);

// Pixels row-major, top row first, `channels` bytes each.
Bytes encodePng(int width, int height, int channels, const Bytes& pixels);
Bytes encodeJpeg(int width, int height, const Bytes& rgbPixels);

// A PNG put together chunk by chunk, for the encodings stb_image_write does not write: rows of
// samples packed at bitDepth (16-bit samples big-endian), without their filter bytes; an empty
// palette or transparency writes no PLTE or tRNS chunk, and no rows write no image data.
struct PngLayout {
  std::uint32_t width = 4;
  std::uint32_t height = 2;
  int bitDepth = 8;
  int colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  Bytes rows{};
  Bytes palette{};
  Bytes transparency{};
};
Bytes writePng(const PngLayout& layout);

// A moon-height.bin image: the little-endian header, then the samples.
Bytes heightFile(std::int32_t width, std::int32_t height, const std::vector<float>& samples);

}  // namespace tavrin::test
