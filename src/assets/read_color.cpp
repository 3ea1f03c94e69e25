// Colour map decoding where the Windows Imaging Component is not available.
#ifndef _WIN32

#include <cstdint>
#include <fstream>
#include <span>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "assets/assets.h"
#include "assets/color_map.h"
#include "assets/stb_decoder.h"
#include "assets/utf8_path.h"

namespace tavrin {
namespace {

[[noreturn]] void invalidTexture() { throw std::runtime_error("Invalid lunar texture"); }

std::vector<unsigned char> readFile(const std::string& path) {
  const std::filesystem::path file = utf8Path(path);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) invalidTexture();
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  std::ifstream stream(file, std::ios::binary);
  stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!stream || static_cast<std::uintmax_t>(stream.gcount()) != size) invalidTexture();
  return bytes;
}

}  // namespace

Map readColor(const std::string& path) {
  const std::vector<unsigned char> file = readFile(path);
  const std::optional<stb::ImageSize> size = stb::imageSize(file);
  if (!size) invalidTexture();
  checkTextureDimensions(size->width, size->height);
  const stb::RgbPixels pixels = stb::decodeRgb(file, *size);
  if (!pixels) invalidTexture();
  const std::size_t bytes =
      static_cast<std::size_t>(size->width) * static_cast<std::size_t>(size->height) * 3;
  return linearColorMap(size->width, size->height, {pixels.get(), bytes}, 3);
}

}  // namespace tavrin

#endif  // _WIN32
