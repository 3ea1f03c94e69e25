// The translation unit holding the stb implementations; built without the project's warnings.
// The STATIC macros keep every stb symbol local, so this copy never meets another one.
#include "stb_codec.h"

#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace tavrin::cli::stb {
namespace {

// Requested of the decoder whatever the file holds, so grey and RGB images also arrive as four
// samples per pixel.
constexpr int kRgba = 4;

// stb takes lengths as int, so a larger file has to be refused before length() narrows its size.
bool fitsDecoder(std::span<const unsigned char> file) {
  return !file.empty() && file.size() <= static_cast<std::size_t>(INT_MAX);
}

int length(std::span<const unsigned char> file) { return static_cast<int>(file.size()); }

// `load` is the stb loader for the sample type; both have the same parameters and differ in what
// they return.
template <typename Sample, typename Load>
Pixels<Sample> decodeWith(Load load, std::span<const unsigned char> file, ImageSize size) {
  if (!fitsDecoder(file)) return nullptr;
  ImageSize decoded;
  int channels = 0;
  // Owned from here on, so the early return below frees the pixels of an image with another size.
  // A failed decode gives null.
  Pixels<Sample> pixels(load(file.data(), length(file), &decoded.width, &decoded.height, &channels, kRgba));
  if (decoded != size) return nullptr;
  return pixels;
}

// stb's write callback: `context` is the vector that encodePng passes in, and each call adds to
// its end.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Memory from stb has to go back through stb's own function, not delete[].
void FreePixels::operator()(void* pixels) const noexcept { stbi_image_free(pixels); }

std::optional<ImageSize> imageSize(std::span<const unsigned char> file) {
  if (!fitsDecoder(file)) return std::nullopt;
  ImageSize size;
  int channels = 0;
  // Reads only the header, so a size here does not promise that the pixels decode.
  if (stbi_info_from_memory(file.data(), length(file), &size.width, &size.height, &channels) == 0) {
    return std::nullopt;
  }
  return size;
}

bool hasSixteenBitSamples(std::span<const unsigned char> file) {
  return fitsDecoder(file) && stbi_is_16_bit_from_memory(file.data(), length(file)) != 0;
}

Pixels<unsigned char> decode8(std::span<const unsigned char> file, ImageSize size) {
  return decodeWith<unsigned char>(stbi_load_from_memory, file, size);
}

Pixels<unsigned short> decode16(std::span<const unsigned char> file, ImageSize size) {
  // stb widens 8-bit samples to 16 bits here.
  return decodeWith<unsigned short>(stbi_load_16_from_memory, file, size);
}

std::vector<unsigned char> encodePng(ImageSize size, std::span<const unsigned char> rgba) {
  std::vector<unsigned char> out;
  // The last argument is the row length in bytes, e.g. 1920 × 4 = 7680; `rgba` has to hold that
  // many for each row.
  if (stbi_write_png_to_func(appendBytes, &out, size.width, size.height, kRgba, rgba.data(),
                             size.width * kRgba) == 0) {
    out.clear();
  }
  return out;
}

}  // namespace tavrin::cli::stb
