/*
 * Builds the image and height files that the asset tests feed to the code under test, and reads
 * and writes files whole. Ordinary PNG and JPEG images come from stb_image_write, which hands its
 * output to a callback that collects it in memory. Other PNG encodings are assembled by hand: rows
 * get filter bytes, go into an uncompressed zlib stream and are wrapped in chunks with their
 * checksums. Failures to write or encode throw, so a test does not go on with a broken fixture.
 */
#include "assets/fixture_files.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace tavrin::test {
namespace {

// The stb callback: context is the Bytes given to the encoder. It appends, since an image may
// arrive in several pieces.
void appendToBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<Bytes*>(context);
  const auto* begin = static_cast<const unsigned char*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
}

void appendLittleEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void appendBigEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<unsigned char>(value >> shift));
}

std::uint32_t crc32(const Bytes& bytes, std::size_t begin) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = begin; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is applied only when that bit is set.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void appendChunk(Bytes& png, const char* type, const Bytes& data) {
  appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  // Marked after the length, because a chunk's CRC covers its type and data but not its length.
  // The length itself counts the data alone.
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  appendBigEndian(png, crc32(png, start));
}

// A zlib stream of stored (uncompressed) blocks.
Bytes zlibStored(const Bytes& data) {
  Bytes stream = {0x78, 0x01};
  std::size_t offset = 0;
  // Runs at least once, so that empty data still gets the final block a stream must end with.
  do {
    // A stored block has a 16-bit length: 70000 bytes become blocks of 65535 and 4465.
    const std::size_t size = std::min<std::size_t>(data.size() - offset, 65535);
    const bool last = offset + size == data.size();
    stream.push_back(last ? 1 : 0);
    stream.push_back(static_cast<unsigned char>(size));
    stream.push_back(static_cast<unsigned char>(size >> 8));
    // The length is followed by its complement, low byte first: 26 is written as 1A 00 E5 FF.
    stream.push_back(static_cast<unsigned char>(~size));
    stream.push_back(static_cast<unsigned char>(~size >> 8));
    stream.insert(stream.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                  data.begin() + static_cast<std::ptrdiff_t>(offset + size));
    offset += size;
  } while (offset < data.size());
  // The Adler-32 checksum of the uncompressed data, which closes the stream high byte first.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const unsigned char byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  appendBigEndian(stream, b << 16 | a);
  return stream;
}

}  // namespace

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this check covers both steps.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  // Going through the binary overload keeps line ends unchanged on every platform.
  writeFile(path, Bytes(text.begin(), text.end()));
}

// A file that cannot be opened reads as empty.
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

Bytes writePng(const PngLayout& layout) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  appendBigEndian(header, layout.width);
  appendBigEndian(header, layout.height);
  // The three zeros are the compression and filter methods and no interlacing.
  header.insert(header.end(), {static_cast<unsigned char>(layout.bitDepth),
                               static_cast<unsigned char>(layout.colorType), 0, 0, 0});
  appendChunk(png, "IHDR", header);
  if (!layout.palette.empty()) appendChunk(png, "PLTE", layout.palette);
  if (!layout.transparency.empty()) appendChunk(png, "tRNS", layout.transparency);
  // Without rows the file stops after its header chunks, with no IEND either.
  if (!layout.rows.empty()) {
    // Taken from the data and not from width and depth, so rows can be too short on purpose: 12
    // bytes over 2 rows give 6 each where 4 RGB pixels need 12. The height must not be 0 here.
    const std::size_t rowBytes = layout.rows.size() / layout.height;
    Bytes filtered;
    for (std::size_t y = 0; y < layout.height; ++y) {
      // Filter type 0: the row's bytes are stored as they are.
      filtered.push_back(0);
      const auto row = layout.rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
      filtered.insert(filtered.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    appendChunk(png, "IDAT", zlibStored(filtered));
    appendChunk(png, "IEND", {});
  }
  return png;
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
