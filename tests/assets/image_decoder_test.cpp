// The decoders of the platforms without the Windows Imaging Component.
#ifndef _WIN32

#include "assets/image_decoder.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/fixture_files.h"

namespace tavrin {
namespace {

using test::Bytes;
using test::PngLayout;
using test::writePng;

// The message decodeImage fails with, or "" when it decodes.
std::string decodeError(const Bytes& file) {
  try {
    decodeImage(file);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

Bytes rgbOf(const RgbImage& image) { return Bytes(image.pixels.begin(), image.pixels.end()); }

// Eight grey pixels as RGB.
Bytes greys(std::initializer_list<unsigned char> values) {
  Bytes rgb;
  for (const unsigned char v : values) rgb.insert(rgb.end(), {v, v, v});
  return rgb;
}

TEST(ImageDecoder, ConvertsEveryPngEncodingTo8BitRgb) {
  struct Case {
    const char* name;
    PngLayout png;
    Bytes rgb;  // the 4x2 pixels expected
  };
  const Bytes palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 210, 220};
  const std::vector<Case> cases = {
      {"8-bit grey",
       {.bitDepth = 8, .colorType = 0, .rows = {0, 10, 128, 255, 1, 2, 3, 4}},
       greys({0, 10, 128, 255, 1, 2, 3, 4})},
      {"2-bit grey spread over the bytes",
       {.bitDepth = 2, .colorType = 0, .rows = {0b00011011, 0b11100100}},
       greys({0, 85, 170, 255, 255, 170, 85, 0})},
      {"16-bit grey keeps the high byte",
       {.bitDepth = 16,
        .colorType = 0,
        .rows = {0xAB, 0xCD, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x80, 0, 0, 1, 0, 2, 0xFF, 0xFF, 0xFF}},
       greys({0xAB, 0x00, 0xFF, 0x80, 0, 1, 2, 0xFF})},
      {"grey and alpha, alpha dropped",
       {.bitDepth = 8, .colorType = 4, .rows = {7, 0, 7, 9, 7, 99, 7, 255, 8, 0, 8, 1, 8, 2, 8, 3}},
       greys({7, 7, 7, 7, 8, 8, 8, 8})},
      {"16-bit RGB", {.bitDepth = 16, .colorType = 2, .rows = Bytes(48, 0x12)}, Bytes(24, 0x12)},
      {"RGBA, alpha dropped",
       {.bitDepth = 8, .colorType = 6, .rows = {1,  2,  3,  0,  4,  5,  6,  255, 7,  8,  9,
                                                1,  10, 11, 12, 2,  13, 14, 15,  3,  16, 17,
                                                18, 4,  19, 20, 21, 5,  22, 23,  24, 6}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {"8-bit palette with transparency ignored",
       {.bitDepth = 8,
        .colorType = 3,
        .rows = {0, 1, 2, 3, 3, 2, 1, 0},
        .palette = palette,
        .transparency = {0, 128}},
       {10,  20,  30,  40, 50, 60, 70, 80, 90, 200, 210, 220,
        200, 210, 220, 70, 80, 90, 40, 50, 60, 10,  20,  30}},
      {"1-bit palette",
       {.bitDepth = 1, .colorType = 3, .rows = {0b10100000, 0b01010000}, .palette = palette},
       {40, 50, 60, 10, 20, 30, 40, 50, 60, 10, 20, 30,
        10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RgbImage image = decodeImage(writePng(c.png));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(rgbOf(image), c.rgb);
  }
}

// JPEG segments, put together by hand.
Bytes jpegStart() { return {0xFF, 0xD8}; }

Bytes frameHeader(std::uint16_t width, std::uint16_t height) {
  return {0xFF, 0xC0, 0, 11, 8, static_cast<unsigned char>(height >> 8),
          static_cast<unsigned char>(height), static_cast<unsigned char>(width >> 8),
          static_cast<unsigned char>(width), 1, 1, 0x11, 0};
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// A Huffman table whose sixteen code counts add up to 272, with 20 symbols: 43 bytes in all.
Bytes overfullHuffmanTable() {
  Bytes file = joined({jpegStart(), {0xFF, 0xC4, 0, 39, 0x00}});
  file.insert(file.end(), 16, 17);
  for (unsigned char symbol = 0; symbol < 20; ++symbol) file.push_back(symbol);
  return file;
}

// A whole JPEG whose first scan component names Huffman tables 3, which nothing defines.
Bytes undefinedHuffmanTable(const Bytes& jpeg) {
  Bytes file = jpeg;
  for (std::size_t i = 0; i + 6 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xDA) {
      file[i + 6] = 0x33;
      return file;
    }
  }
  throw std::logic_error("no scan in the JPEG");
}

Bytes flatRgb(int width, int height, unsigned char value) {
  return Bytes(static_cast<std::size_t>(width * height * 3), value);
}

TEST(ImageDecoder, RefusesCorruptAndOversizedFiles) {
  const Bytes jpeg = test::encodeJpeg(16, 8, flatRgb(16, 8, 90));
  PngLayout good{.rows = Bytes(24, 90)};
  const Bytes png = writePng(good);
  Bytes badCrc = png;
  badCrc[badCrc.size() - 13] ^= 1;  // the last byte of the image data's CRC
  PngLayout shortRows = good;
  shortRows.rows.resize(12);  // one row's worth of 4x2 RGB
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  const std::vector<Case> cases = {
      // Sizes are judged from the header alone, before any pixel memory exists.
      {"PNG header of 40000x20000, no data", writePng({.width = 40000, .height = 20000}),
       "Invalid texture dimensions"},
      {"JPEG frame header of 40000x20000, no data",
       joined({jpegStart(), frameHeader(40000, 20000)}), "Invalid texture dimensions"},
      {"PNG header of the largest map, no data", writePng({.width = 32768, .height = 16384}),
       "Invalid lunar texture"},
      {"JPEG frame header of the largest map, no data",
       joined({jpegStart(), frameHeader(32768, 16384)}), "Invalid lunar texture"},
      {"PNG image data with a bad CRC", badCrc, "Invalid lunar texture"},
      {"PNG with half its image data", writePng(shortRows), "Invalid lunar texture"},
      {"palette PNG without a palette", writePng({.colorType = 3, .rows = Bytes(8, 0)}),
       "Invalid lunar texture"},
      {"Huffman code counts beyond 256", overfullHuffmanTable(), "Invalid lunar texture"},
      {"scan naming an undefined Huffman table", undefinedHuffmanTable(jpeg),
       "Invalid lunar texture"},
      {"JPEG without its end marker", Bytes(jpeg.begin(), jpeg.end() - 2), "Invalid lunar texture"},
      {"JPEG cut inside the scan", Bytes(jpeg.begin(), jpeg.end() - 20), "Invalid lunar texture"},
      {"neither JPEG nor PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0},
       "Invalid lunar texture"},
  };
  EXPECT_EQ(decodeError(png), "");
  EXPECT_EQ(decodeError(jpeg), "");
  for (const Case& c : cases) EXPECT_EQ(decodeError(c.file), c.message) << c.name;
}

// A decoder that kept state from a failed decode would misread the next file.
TEST(ImageDecoder, FailedDecodesLeaveNothingBehind) {
  const Bytes jpeg = test::encodeJpeg(16, 8, flatRgb(16, 8, 200));
  const Bytes broken = undefinedHuffmanTable(jpeg);
  const Bytes expected = rgbOf(decodeImage(jpeg));
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(decodeError(broken), "Invalid lunar texture");
    EXPECT_EQ(decodeError(overfullHuffmanTable()), "Invalid lunar texture");
    EXPECT_EQ(rgbOf(decodeImage(jpeg)), expected);
  }
}

// An 8x8 grey progressive JPEG of `scans` scans whose coefficients are all zero: the DC scan,
// one first scan per AC coefficient, then refinements of the first coefficients. Every scan
// codes its one block as a one-bit symbol.
Bytes progressiveJpeg(int scans) {
  Bytes file = jpegStart();
  file.insert(file.end(), {0xFF, 0xDB, 0, 67, 0});  // quantisation table 0, all ones
  file.insert(file.end(), 64, 1);
  file.insert(file.end(), {0xFF, 0xC2, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
  for (const unsigned char tableClass : Bytes{0x00, 0x10}) {  // one code, '0', for symbol 0
    file.insert(file.end(), {0xFF, 0xC4, 0, 20, tableClass, 1});
    file.insert(file.end(), 16, 0);
  }
  const auto scan = [&](unsigned char first, unsigned char last, unsigned char approximation) {
    file.insert(file.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, first, last, approximation, 0x7F});
  };
  scan(0, 0, 0x00);
  for (unsigned char k = 1; k <= 63 && scans > 1; ++k, --scans) scan(k, k, 0x01);
  for (unsigned char k = 1; scans > 1; ++k, --scans) scan(k, k, 0x10);
  file.insert(file.end(), {0xFF, 0xD9});
  return file;
}

TEST(ImageDecoder, BoundsTheScansOfAProgressiveJpeg) {
  const RgbImage image = decodeImage(progressiveJpeg(100));
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(rgbOf(image), Bytes(8 * 8 * 3, 128));
  EXPECT_EQ(decodeError(progressiveJpeg(101)), "Invalid lunar texture");
}

TEST(ImageDecoder, ShippedMapKeepsItsByteValues) {
  std::ifstream stream(TAVRIN_SOURCE_DIR "/resources/moon-albedo.jpg", std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  const RgbImage image = decodeImage(file);
  ASSERT_EQ(image.width, 4096);
  ASSERT_EQ(image.height, 2048);
  // The channel sums of the map as the previous decoder gave it. The accurate integer IDCT and
  // smooth chroma upsampling differ from it by at most two levels in 0.3 % of the bytes.
  const double previous[3] = {1280632941, 1264793576, 1215064367};
  double sums[3] = {0, 0, 0};
  for (std::size_t i = 0; i < image.bytes(); ++i) sums[i % 3] += image.pixels[i];
  const double pixels = 4096.0 * 2048.0;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(sums[c] / pixels, previous[c] / pixels, 2e-4) << c;
}

}  // namespace
}  // namespace tavrin

#endif
