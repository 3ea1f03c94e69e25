/*
 * Sends small images through writeImage and readImage and checks pixels, sizes and error texts for
 * EXR, PNG and JPEG. gradient supplies pixels whose order can be checked, and readError and
 * writeError turn a refusal into text to compare. One EXR is written directly with OpenEXR,
 * because the test has to choose its windows and channels; the JPEG comes from the source tree.
 * Tests that write files make their own TempFolder, so they do not depend on each other.
 */
#include "tavrin-render/image_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <gtest/gtest.h>

#include "support/near.h"
#include "tavrin-render/user_error.h"
#include "tools/tavrin-render/temp_folder.h"

namespace tavrin::cli {
namespace {

using test::TempFolder;

// Every sample different, so that swapped rows, columns or channels show.
FloatImage gradient(ImageSize size, float scale) {
  FloatImage image(size);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // Steps of 1 per channel, 4 per pixel and 100 per row keep samples distinct up to a width of
      // 25. Dividing by 7 gives fractions that a half cannot hold exactly, which the half-float
      // test needs.
      for (int c = 0; c < 4; ++c) image.pixel(x, y)[c] = scale * static_cast<float>(1 + c + 4 * x + 100 * y) / 7.0f;
    }
  }
  return image;
}

// pixel gives a view into the image; the copy is a value that EXPECT_EQ can compare whole.
Rgba rgbaAt(const FloatImage& image, int x, int y) {
  Rgba rgba;
  std::ranges::copy(image.pixel(x, y), rgba.begin());
  return rgba;
}

// Gives the refusal's text, or "no error" when the file was read, so a wrongly accepted file fails
// the comparison too.
std::string readError(const std::filesystem::path& file) {
  try {
    readImage(file);
  } catch (const UserError& error) {
    return error.what();
  }
  return "no error";
}

std::string writeError(const std::filesystem::path& file, const FloatImage& image) {
  try {
    writeImage(file, image);
  } catch (const UserError& error) {
    return error.what();
  }
  return "no error";
}

void writeText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(ImageFiles, ExrKeepsFloatsExactlyAndHalfToHalfPrecision) {
  TempFolder folder;
  FloatImage image = gradient({5, 3}, 1.0f);
  image.pixel(4, 2)[0] = 1.0e6f;  // beyond the half range
  image.pixel(3, 1)[1] = -0.125f;
  // The capital extension also checks that the format is chosen without regard to case.
  writeImage(folder / "float.EXR", image);
  const FloatImage floats = readImage(folder / "float.EXR");
  ASSERT_EQ(floats.size(), image.size());
  EXPECT_TRUE(std::ranges::equal(floats.samples(), image.samples()));

  // The largest finite half is 65504, so the 1.0e6 from above would not survive; 1000 is held
  // exactly.
  image.pixel(4, 2)[0] = 1000.0f;
  writeImage(folder / "half.exr", image, {.halfFloat = true});
  const FloatImage halves = readImage(folder / "half.exr");
  ASSERT_EQ(halves.size(), image.size());
  // Some sample has to change, or the option had no effect and floats were written again.
  EXPECT_FALSE(std::ranges::equal(halves.samples(), image.samples()));
  for (std::size_t i = 0; i < image.samples().size(); ++i) {
    // A half has 11 significant bits, so rounding to it is off by at most 1/2048 of a value in its
    // normal range.
    EXPECT_TRUE(test::near(halves.samples()[i], image.samples()[i], 1.0 / 1024)) << "sample " << i;
  }
}

TEST(ImageFiles, ExrReadsTheDisplayWindowAndFillsFromLuminance) {
  TempFolder folder;
  const std::string file = (folder / "grey.exr").string();
  // Both corners belong to a window: the display window is 4 × 3, and the data window covers
  // columns 1 to 2 and rows 1 to 3.
  Imf::Header header(Imath::Box2i({0, 0}, {3, 2}), Imath::Box2i({1, 1}, {2, 3}));  // display, data
  header.channels().insert("Y", Imf::Channel(Imf::FLOAT));
  const std::vector<float> luminance = {1, 2, 3, 4, 5, 6};  // 2 × 3, data rows 1…3
  Imf::FrameBuffer frameBuffer;
  // Make shifts the base address by the data window's origin, so that pixel (1, 1) falls on the
  // first element of the vector.
  frameBuffer.insert("Y", Imf::Slice::Make(Imf::FLOAT, luminance.data(), header.dataWindow()));
  {
    // The file is completed when output is destroyed, so the block has to end before the file is
    // read.
    Imf::OutputFile output(file.c_str(), header);
    output.setFrameBuffer(frameBuffer);
    output.writePixels(3);
  }
  const FloatImage image = readImage(file);
  ASSERT_EQ(image.size(), (ImageSize{4, 3}));
  EXPECT_EQ(rgbaAt(image, 0, 0), (Rgba{0, 0, 0, 0}));  // outside the data window
  // The luminance goes to all three colours, and alpha, which the file lacks, is 1 inside the data
  // window.
  EXPECT_EQ(rgbaAt(image, 1, 1), (Rgba{1, 1, 1, 1}));
  EXPECT_EQ(rgbaAt(image, 2, 2), (Rgba{4, 4, 4, 1}));  // data row 3 falls below the display window
}

TEST(ImageFiles, PngClampsRoundsAndReadsBackOverTwoHundredFiftyFive) {
  TempFolder folder;
  // Values are scaled by 255 and rounded: 0.2 gives 51, 0.5 gives 127.5 and so 128, 0.999 gives
  // 254.7 and so 255. NaN has no order to clamp by and is expected as 0.
  const std::vector<std::pair<float, int>> cases = {
      {-0.5f, 0}, {0.0f, 0}, {0.2f, 51}, {0.5f, 128}, {0.999f, 255}, {1.7f, 255},
      {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 255}};
  FloatImage image({static_cast<int>(cases.size()), 2});
  for (int x = 0; x < image.width(); ++x) {
    // Row 0 tests the values as red and row 1 as alpha, so both kinds of channel go through the
    // same cases.
    image.pixel(x, 0)[0] = cases[static_cast<std::size_t>(x)].first;
    image.pixel(x, 1)[3] = cases[static_cast<std::size_t>(x)].first;
  }
  writeImage(folder / "clamped.png", image);
  const FloatImage read = readImage(folder / "clamped.png");
  ASSERT_EQ(read.size(), image.size());
  for (int x = 0; x < image.width(); ++x) {
    SCOPED_TRACE(cases[static_cast<std::size_t>(x)].first);
    const float expected = static_cast<float>(cases[static_cast<std::size_t>(x)].second) / 255.0f;
    EXPECT_EQ(read.pixel(x, 0)[0], expected);
    EXPECT_EQ(read.pixel(x, 1)[3], expected);
    // Alpha is 0 in this row while red came back as written, so colour is neither multiplied nor
    // divided by alpha on the way.
    EXPECT_EQ(read.pixel(x, 0)[3], 0.0f);
  }
}

TEST(ImageFiles, JpegReadsAsStoredWithOpaqueAlpha) {
  const FloatImage image = readImage(TAVRIN_SOURCE_DIR "/resources/moon-albedo.jpg");
  ASSERT_EQ(image.size(), (ImageSize{4096, 2048}));
  float lowest = 1, highest = 0;
  // Samples 43 pixels along the middle row instead of all 4096.
  for (int x = 0; x < image.width(); x += 97) {
    const std::span<const float, 4> pixel = image.pixel(x, image.height() / 2);
    EXPECT_EQ(pixel[3], 1.0f);
    EXPECT_EQ(std::round(pixel[0] * 255.0f), pixel[0] * 255.0f);  // value/255, no transfer function
    lowest = std::min(lowest, pixel[0]);
    highest = std::max(highest, pixel[0]);
  }
  // A picture of one flat value would pass the checks in the loop, so some contrast is required.
  EXPECT_LT(lowest, highest);
}

TEST(ImageFiles, FailedWritesLeaveNothingBehind) {
  TempFolder folder;
  const FloatImage image = gradient({4, 4}, 0.1f);
  const std::filesystem::path missing = folder / "no-such-folder" / "out.png";
  EXPECT_EQ(writeError(missing, image),
            "cannot write '" + missing.string() + "': folder '" + missing.parent_path().string() + "' does not exist");
  std::filesystem::create_directory(folder / "taken.exr");  // the rename onto it fails
  EXPECT_NE(writeError(folder / "taken.exr", image).find("cannot write '" + (folder / "taken.exr").string() + "': "),
            std::string::npos);
  EXPECT_EQ(writeError(folder / "out.jpg", image),
            "cannot write '" + (folder / "out.jpg").string() + "': unsupported image format (use .exr or .png)");
  // The folder made by the test is the only entry, so the failed rename left no temporary file and
  // the refused format created none.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"taken.exr"});
}

TEST(ImageFiles, ReadFailuresNameTheFileAndTheReason) {
  TempFolder folder;
  writeText(folder / "text.png", "not pixels");
  writeText(folder / "text.exr", "not pixels");
  writeImage(folder / "whole.exr", gradient({8, 8}, 1.0f));
  {
    std::ifstream whole(folder / "whole.exr", std::ios::binary);
    // The first 200 bytes keep the signature that marks an EXR, so the file is recognised and then
    // reported as damaged, not as a foreign format.
    std::string head(200, '\0');
    whole.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(folder / "cut.exr", std::ios::binary) << head;
  }
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing.exr", "no such file"},
      {"text.png", "not a PNG or JPEG image"},
      {"text.exr", "not an EXR image"},
      {"cut.exr", "damaged EXR image"},
      {"plate.tif", "unsupported image format (use .exr, .png, .jpg or .jpeg)"},
  };
  for (const auto& c : cases) {
    const std::string expected = "cannot read '" + (folder / c.name).string() + "': " + c.reason;
    // Only the start is compared, which leaves room for further detail after the reason.
    EXPECT_EQ(readError(folder / c.name).substr(0, expected.size()), expected);
  }
  // The name has a supported extension, so the refusal has to come from its being a folder.
  std::filesystem::create_directory(folder / "folder.png");
  EXPECT_EQ(readError(folder / "folder.png"), "cannot read '" + (folder / "folder.png").string() + "': it is a folder");
}

}  // namespace
}  // namespace tavrin::cli
