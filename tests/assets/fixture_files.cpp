#include "assets/fixture_files.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace tavrin::test {
namespace {

std::string randomName() {
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> digits;
  return "tavrin-assets-" + std::to_string(digits(random));
}

void appendToBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<Bytes*>(context);
  const auto* begin = static_cast<const unsigned char*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
}

void appendLittleEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

TempFolder::TempFolder() : path_(std::filesystem::temp_directory_path() / randomName()) {
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::fileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes encodePng(int width, int height, int channels, const Bytes& pixels) {
  Bytes png;
  if (stbi_write_png_to_func(appendToBytes, &png, width, height, channels, pixels.data(),
                             width * channels) == 0) {
    throw std::runtime_error("cannot encode PNG");
  }
  return png;
}

Bytes encodeJpeg(int width, int height, const Bytes& rgbPixels) {
  Bytes jpeg;
  if (stbi_write_jpg_to_func(appendToBytes, &jpeg, width, height, 3, rgbPixels.data(), 100) == 0) {
    throw std::runtime_error("cannot encode JPEG");
  }
  return jpeg;
}

Bytes heightFile(std::int32_t width, std::int32_t height, const std::vector<float>& samples) {
  Bytes bytes;
  appendLittleEndian(bytes, std::bit_cast<std::uint32_t>(width));
  appendLittleEndian(bytes, std::bit_cast<std::uint32_t>(height));
  for (const float sample : samples)
    appendLittleEndian(bytes, std::bit_cast<std::uint32_t>(sample));
  return bytes;
}

}  // namespace tavrin::test
