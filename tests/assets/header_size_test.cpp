/*
 * Checks which leading bytes of a PNG or JPEG are enough to tell its size. Files are encoded, then
 * cut or altered, and the answer is compared as text, with "none" for no size.
 */
#include "assets/header_size.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/fixture_files.h"

namespace tavrin {
namespace {

using test::Bytes;

std::string sizeOf(const Bytes& file) {
  const std::optional<HeaderSize> size = headerSize(file);
  return size ? std::to_string(size->width) + "x" + std::to_string(size->height) : "none";
}

// The count must not exceed the file's length.
Bytes prefix(const Bytes& file, std::size_t bytes) {
  return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(bytes));
}

TEST(HeaderSize, IsReadFromTheLeadingBytesOfPngAndJpeg) {
  const Bytes png = test::encodePng(3, 100, 3, Bytes(3 * 100 * 3, 7));
  const Bytes jpeg = test::encodeJpeg(40, 9, Bytes(40 * 9 * 3, 7));
  // A JPEG's application segments before its frame header are skipped by their lengths.
  const Bytes app = {0xFF, 0xE1, 0x00, 0x05, 'E', 'x', 'i'};
  // The segment goes right after the two-byte start marker.
  Bytes withApp = prefix(jpeg, 2);
  withApp.insert(withApp.end(), app.begin(), app.end());
  withApp.insert(withApp.end(), jpeg.begin() + 2, jpeg.end());
  Bytes badLength = withApp;
  // Bytes 4 and 5 hold the length, which counts itself: 2 + 3 letters = 5.
  badLength[5] = 0x01;  // shorter than the length field itself
  struct Case {
    const char* name;
    Bytes file;
    const char* size;
  };
  // A PNG's height ends at byte 24: 8 of signature, 8 of chunk length and type, then 4 each for
  // width and height.
  const std::vector<Case> cases = {
      {"PNG", png, "3x100"},
      {"PNG cut after its header", prefix(png, 24), "3x100"},
      {"PNG cut inside its header", prefix(png, 23), "none"},
      {"JPEG", jpeg, "40x9"},
      {"JPEG behind an application segment", withApp, "40x9"},
      {"JPEG with a segment too short", badLength, "none"},
      {"JPEG cut before its frame header", prefix(jpeg, 4), "none"},
      {"text", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, "none"},
      {"empty", {}, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(sizeOf(c.file), c.size) << c.name;
}

}  // namespace
}  // namespace tavrin
