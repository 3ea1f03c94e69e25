/*
 * Writes small map files into temporary folders, has loadAssets or readColor read them back, and
 * compares the resulting texels, sizes and levels with values worked out by hand. Refusals are
 * checked through the text of the std::runtime_error thrown, so these tests fix the exact wording
 * as well as the order in which the loader makes its checks. The first group loads from a single
 * folder; the FinerMaps group hands over two, the bundle's and one that may override it map by
 * map. Several tests overwrite or add files between loads, so the order of writes inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "assets/assets.h"
#include "assets/fixture_files.h"
#include "support/near.h"
#include "support/resources.h"

namespace tavrin {
namespace {

using test::Bytes;
using test::encodeJpeg;
using test::encodePng;
using test::heightFile;
using test::near;
using test::writeFile;

// Channels are interleaved and the result holds width * height * 3 bytes, so it fits encodeJpeg,
// or encodePng with channels set to 3.
Bytes solidRgb(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
  Bytes pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b});
  return pixels;
}

// For tests where the size matters and the colour does not.
Bytes solidPng(int width, int height) {
  return encodePng(width, height, 3, solidRgb(width, height, 90, 90, 90));
}

// The message loadAssets fails with, or "" when it loads.
std::string loadError(const std::filesystem::path& folder) {
  // Any other exception type escapes and fails the test. std::filesystem::filesystem_error derives
  // from std::runtime_error, so it would be caught and show up as a different message.
  try {
    loadAssets(folder.string());
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

// GoogleTest builds a new fixture object for each test, so folder_ starts without files from
// another test. The albedo path ends in .jpg, yet many tests write PNG bytes there: the loader has
// to tell the format by content, not by extension.
class LoadAssets : public ::testing::Test {
 protected:
  std::filesystem::path albedo() const { return folder_ / "moon-albedo.jpg"; }
  std::filesystem::path elevation() const { return folder_ / "moon-height.bin"; }
  test::TempFolder folder_;
};

TEST_F(LoadAssets, AlbedoAloneLoadsWithItsLevelsAndNoElevation) {
  writeFile(albedo(), solidPng(4, 2));
  const auto assets = loadAssets(folder_.path().string());
  EXPECT_EQ(assets->albedo.width, 4);
  EXPECT_EQ(assets->albedo.height, 2);
  EXPECT_EQ(assets->albedo.texelCount(), 8u);
  // The full-size map is not counted among the levels: 4x2 halves to 2x1, then to 1x1, the height
  // staying at 1 once it gets there.
  ASSERT_EQ(assets->albedo.mips.size(), 2u);
  EXPECT_EQ(assets->albedo.mips[0].width, 2);
  EXPECT_EQ(assets->albedo.mips[0].height, 1);
  EXPECT_EQ(assets->albedo.mips[1].width, 1);
  EXPECT_EQ(assets->albedo.mips[1].height, 1);
  EXPECT_FALSE(assets->hasElevation);
  EXPECT_EQ(assets->elevation.texelCount(), 0u);
}

TEST_F(LoadAssets, DecodesSrgbBytesToLinearLight) {
  // Bytes 0, 255, 10 (below the knee of the curve) and 128 (above it), alpha ignored.
  Bytes pixels;
  for (int i = 0; i < 8; ++i) pixels.insert(pixels.end(), {0, 255, 10, 128});
  // The first pixel gets alpha 0 and the other seven keep 128; the loop below asks for the same
  // colour from all eight, so alpha must neither scale nor blank a pixel.
  pixels[3] = 0;
  writeFile(albedo(), encodePng(4, 2, 4, pixels));
  const Map map = readColor(albedo().string());
  ASSERT_EQ(map.texelCount(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const Texel texel = map.texel(i);
    EXPECT_EQ(texel.r, 0.0f);
    EXPECT_EQ(texel.g, 1.0f);
    // 10 / 255 is about 0.039, under the sRGB knee at 0.04045, so the linear part applies and
    // gives about 0.00304. The comparison is exact: the value is worked out in double and narrowed
    // to float once, and a loader computing in float could miss it by the last bit.
    EXPECT_EQ(texel.b, static_cast<float>(10.0 / 255.0 / 12.92));
  }
  // Grey pixels expand to three equal channels.
  std::vector<unsigned char> grey(8, 128);
  writeFile(albedo(), encodePng(4, 2, 1, grey));
  const float mid = readColor(albedo().string()).texel(5).g;
  EXPECT_EQ(mid, static_cast<float>(std::pow((128.0 / 255.0 + 0.055) / 1.055, 2.4)));
}

TEST_F(LoadAssets, ReadsTopRowFirst) {
  Bytes pixels = solidRgb(4, 2, 0, 0, 0);
  pixels[0] = 255;  // red at the top left
  writeFile(albedo(), encodePng(4, 2, 3, pixels));
  const Map map = readColor(albedo().string());
  // In a map four texels wide, texel 4 starts the second row. A loader that flipped the image
  // would put the red there and leave texel 0 black.
  EXPECT_EQ(map.texel(0).r, 1.0f);
  EXPECT_EQ(map.texel(4).r, 0.0f);
}

TEST_F(LoadAssets, DecodesJpeg) {
  writeFile(albedo(), encodeJpeg(16, 8, solidRgb(16, 8, 200, 200, 200)));
  const Map map = readColor(albedo().string());
  EXPECT_EQ(map.width, 16);
  EXPECT_EQ(map.height, 8);
  const double expected = std::pow((200.0 / 255.0 + 0.055) / 1.055, 2.4);
  // JPEG is lossy, hence a tolerance instead of equality. Grey 200 comes to about 0.578 in linear
  // light; texel 37 is row 2, column 5 of the 16-wide map, away from the border.
  EXPECT_TRUE(near(map.texel(37).g, expected, 0.02));
}

TEST_F(LoadAssets, RefusesBadAlbedoFiles) {
  const Bytes png = solidPng(8, 4);
  const Bytes jpeg = encodeJpeg(8, 4, solidRgb(8, 4, 90, 90, 90));
  const Bytes tallThin = encodePng(3, 100, 3, solidRgb(3, 100, 1, 2, 3));
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // 32769x2 is one texel wider than the map AcceptsTheLargestAlbedo loads. The last case keeps 40
  // bytes: the 8-byte PNG signature, the 25-byte header chunk and 7 bytes of the next chunk, so
  // the size is readable but no pixel is.
  const std::vector<Case> cases = {
      {"empty file", {}, "Invalid lunar texture"},
      {"text", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
       "Invalid lunar texture"},
      {"truncated PNG", Bytes(png.begin(), png.begin() + png.size() / 2), "Invalid lunar texture"},
      {"truncated JPEG", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
       "Invalid lunar texture"},
      {"3x100", tallThin, "Invalid texture dimensions"},
      {"100x1", encodePng(100, 1, 3, solidRgb(100, 1, 1, 2, 3)), "Invalid texture dimensions"},
      {"32769x2", solidPng(32769, 2), "Invalid texture dimensions"},
      {"4x16385", solidPng(4, 16385), "Invalid texture dimensions"},
      // The size is refused from the header alone, before any pixel is decoded.
      {"truncated 3x100", Bytes(tallThin.begin(), tallThin.begin() + 40),
       "Invalid texture dimensions"},
  };
  for (const Case& c : cases) {
    writeFile(albedo(), c.file);
    EXPECT_EQ(loadError(folder_.path()), c.message) << c.name;
  }
}

TEST_F(LoadAssets, RefusesAMissingAlbedo) {
  EXPECT_EQ(loadError(folder_.path()), "Invalid lunar texture");
  // Now the name exists but is a directory, which must fail with the same message as a missing
  // file.
  std::filesystem::create_directory(albedo());
  EXPECT_EQ(loadError(folder_.path()), "Invalid lunar texture");
}

TEST_F(LoadAssets, AcceptsTheLargestAlbedo) {
  writeFile(albedo(), solidPng(32768, 2));
  EXPECT_EQ(readColor(albedo().string()).width, 32768);
}

TEST_F(LoadAssets, ReadsTheElevationGrid) {
  writeFile(albedo(), solidPng(4, 2));
  // 20 and -20 are accepted here, while RefusesBadElevationFiles has 20.5 and -21 refused, so the
  // ends of the range belong to it.
  std::vector<float> heights = {20.0f, -20.0f, 0.0f, 1.5f, -3.25f, 7.0f, 0.125f, -0.5f};
  Bytes file = heightFile(4, 2, heights);
  file.insert(file.end(), {1, 2, 3});  // trailing bytes are ignored
  writeFile(elevation(), file);
  const auto assets = loadAssets(folder_.path().string());
  ASSERT_TRUE(assets->hasElevation);
  EXPECT_EQ(assets->elevation.width, 4);
  EXPECT_EQ(assets->elevation.height, 2);
  EXPECT_TRUE(assets->elevation.mips.empty());
  ASSERT_EQ(assets->elevation.texelCount(), heights.size());
  for (std::size_t i = 0; i < heights.size(); ++i) {
    // A height is repeated in all three channels, so later code may read any of them.
    const Texel texel = assets->elevation.texel(i);
    EXPECT_EQ(texel.r, heights[i]);
    EXPECT_EQ(texel.g, heights[i]);
    EXPECT_EQ(texel.b, heights[i]);
  }
}

TEST_F(LoadAssets, BuildsTheHorizonMapOfTheHeightsItLoads) {
  // From the elevation file when there is one, else from the albedo; either way on the grid of
  // the map the heights come from, whatever form the loader holds its texels in.
  writeFile(albedo(), solidPng(8, 4));
  const auto fromAlbedo = loadAssets(folder_.path().string());
  EXPECT_FALSE(fromAlbedo->horizons().empty());
  EXPECT_EQ(fromAlbedo->horizons().width, 8);
  EXPECT_EQ(fromAlbedo->horizons().height, 4);

  // The file's 4x2 grid differs from the albedo's 8x4 on purpose: the horizon size alone tells
  // which map the heights came from.
  writeFile(elevation(), heightFile(4, 2, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}));
  const auto fromHeights = loadAssets(folder_.path().string());
  EXPECT_FALSE(fromHeights->horizons().empty());
  EXPECT_EQ(fromHeights->horizons().width, 4);
  EXPECT_EQ(fromHeights->horizons().height, 2);
}

TEST_F(LoadAssets, RefusesBadElevationFiles) {
  writeFile(albedo(), solidPng(4, 2));
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> eight(8, 1.0f);
  // The bad value sits at index 5, in the second row, so a check of just the first sample or row
  // would miss it.
  const auto withSample = [&](float sample) {
    std::vector<float> samples = eight;
    samples[5] = sample;
    return heightFile(4, 2, samples);
  };
  const Bytes complete = heightFile(4, 2, eight);
  Bytes badThenShort = withSample(nan);
  // Leaves the 8-byte header and 31 of the 32 sample bytes. The NaN at index 5 takes bytes 28 to
  // 31 and is wholly present; the last sample lacks a byte. The expected message shows that length
  // is judged before values.
  badThenShort.resize(8 + 31);
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // The checks run in the order size, completeness, samples. 23041x2 has no samples either but is
  // refused for its size, while 23040x11520 passes that check and fails for want of about 1.06 GB
  // of samples. NaN has its own case because it compares false with both limits, so a test for
  // values outside them would let it through.
  const std::vector<Case> cases = {
      {"empty", {}, "Invalid elevation size"},
      {"4 bytes", Bytes(complete.begin(), complete.begin() + 4), "Invalid elevation size"},
      {"W = 3", heightFile(3, 2, eight), "Invalid elevation size"},
      {"H = 1", heightFile(4, 1, eight), "Invalid elevation size"},
      {"W = 23041", heightFile(23041, 2, {}), "Invalid elevation size"},
      {"H = 11521", heightFile(4, 11521, {}), "Invalid elevation size"},
      {"W < 0", heightFile(-4, 2, eight), "Invalid elevation size"},
      {"31 bytes of samples", Bytes(complete.begin(), complete.end() - 1),
       "Incomplete elevation map"},
      {"bad sample in a short file", badThenShort, "Incomplete elevation map"},
      {"largest size, no samples", heightFile(23040, 11520, {}), "Incomplete elevation map"},
      {"20.5", withSample(20.5f), "Invalid elevation sample"},
      {"-21", withSample(-21.0f), "Invalid elevation sample"},
      {"+inf", withSample(inf), "Invalid elevation sample"},
      {"-inf", withSample(-inf), "Invalid elevation sample"},
      {"NaN", withSample(nan), "Invalid elevation sample"},
  };
  for (const Case& c : cases) {
    writeFile(elevation(), c.file);
    EXPECT_EQ(loadError(folder_.path()), c.message) << c.name;
  }
}

// A plain TEST needs a suite name of its own, since GoogleTest does not let TEST and TEST_F share
// one.
TEST(LoadAssetsShippedMap, AlbedoLoadsAtFullSize) {
  const Map map = readColor(test::resource("moon-albedo.jpg").string());
  EXPECT_EQ(map.width, 4096);
  EXPECT_EQ(map.height, 2048);
  ASSERT_EQ(map.texelCount(), 4096u * 2048u);
  // Summed in double, because a float total over some 8.4 million texels would lose the small
  // terms.
  double sum = 0;
  for (std::size_t i = 0; i < map.texelCount(); ++i) sum += map.texel(i).g;
  const double mean = sum / static_cast<double>(map.texelCount());
  EXPECT_GT(mean, 0.02);
  EXPECT_LT(mean, 0.6);
}

// A folder of finer maps beside the bundle's resources folder (folder_).
class FinerMaps : public LoadAssets {
 protected:
  std::filesystem::path finer() const { return finer_.path(); }
  // The order matters: the bundle's folder first, the overriding one second.
  MapFolders folders() const { return {folder_.path().string(), finer().string()}; }
  std::string error(const MapFolders& folders) const {
    try {
      loadAssets(folders);
    } catch (const std::runtime_error& failure) {
      return failure.what();
    }
    return "";
  }
  test::TempFolder finer_;
};

Bytes greyPng(unsigned char level) {
  return encodePng(8, 4, 3, solidRgb(8, 4, level, level, level));
}

TEST_F(FinerMaps, ReplaceTheBundlesMapByMap) {
  // Each map is told by its value: the bundle's albedo is grey 10, its heights 1 km.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Bytes>> resources;
    std::vector<std::pair<std::string, Bytes>> finer;
    unsigned char albedo;
    float height;
  };
  const Bytes bundleAlbedo = greyPng(10);
  const Bytes bundleHeights = heightFile(4, 2, std::vector<float>(8, 1.0f));
  const Bytes finerHeights = heightFile(8, 4, std::vector<float>(32, -2.5f));
  const std::vector<Case> cases = {
      {"albedo", {}, {{"moon-albedo.jpg", greyPng(20)}}, 20, 1.0f},
      {"heights", {}, {{"moon-height.bin", finerHeights}}, 10, -2.5f},
      {"both",
       {},
       {{"moon-albedo.png", greyPng(30)}, {"moon-height.bin", finerHeights}},
       30,
       -2.5f},
      {"PNG before JPEG",
       {},
       {{"moon-albedo.png", greyPng(40)}, {"moon-albedo.jpg", greyPng(50)}},
       40,
       1.0f},
      {"the bundle's PNG before its JPEG",
       {{"moon-albedo.png", greyPng(60)}},
       {{"moon-height.bin", finerHeights}},
       60,
       -2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, or a moon-albedo.png from one case would win over the
    // JPEG of the next. Removing a name that does not exist is not an error.
    for (const auto& folder : {folder_.path(), finer()}) {
      for (const char* name : {"moon-albedo.png", "moon-albedo.jpg", "moon-height.bin"})
        std::filesystem::remove(folder / name);
    }
    writeFile(albedo(), bundleAlbedo);
    writeFile(elevation(), bundleHeights);
    for (const auto& [name, bytes] : c.resources) writeFile(folder_ / name, bytes);
    for (const auto& [name, bytes] : c.finer) writeFile(finer() / name, bytes);

    const auto assets = loadAssets(folders());
    const double level = c.albedo / 255.0;
    // The tolerance still tells the greys apart: 10 gives about 0.0030 and 20 about 0.0070. Grey
    // 10 lies on the linear part of the curve, but the power formula used here agrees with it far
    // within 2e-3.
    EXPECT_NEAR(assets->albedo.texel(5).g, std::pow((level + 0.055) / 1.055, 2.4), 2e-3);
    ASSERT_TRUE(assets->hasElevation);
    EXPECT_EQ(assets->elevation.texel(3).r, c.height);
  }
}

TEST_F(FinerMaps, RefuseAFolderThatCannotBeMeant) {
  writeFile(albedo(), greyPng(10));
  writeFile(finer() / "file", greyPng(10));
  const std::string missing = (finer() / "missing").string();
  const std::string file = (finer() / "file").string();
  // This folder does hold something, the entry named file, but nothing under a map's name, and
  // that is what the message is about.
  const std::string empty = finer().string();
  const struct {
    std::string folder;
    std::string message;
  } cases[] = {
      {"relative/maps", "TAVRIN_MAPS is not an absolute path: relative/maps"},
      {missing, "TAVRIN_MAPS names no folder: " + missing},
      {file, "TAVRIN_MAPS names no folder: " + file},
      {empty, "TAVRIN_MAPS holds no moon-albedo.png, moon-albedo.jpg or moon-height.bin: " + empty},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error({folder_.path().string(), c.folder}), c.message) << c.folder;
  }
}

TEST_F(FinerMaps, NameTheirFileWhenRefused) {
  writeFile(albedo(), greyPng(10));
  const std::string heights = (finer() / "moon-height.bin").string();
  const std::string albedoPng = (finer() / "moon-albedo.png").string();
  // A complete header giving a 1x1 grid, so the size is what gets refused.
  writeFile(heights, Bytes{1, 0, 0, 0, 1, 0, 0, 0});
  EXPECT_EQ(error(folders()), heights + ": Invalid elevation size");
  // The bad heights file stays in place, so this message also shows that the albedo is reported
  // first.
  writeFile(albedoPng, encodePng(3, 100, 3, solidRgb(3, 100, 1, 2, 3)));
  EXPECT_EQ(error(folders()), albedoPng + ": Invalid texture dimensions");
  // A folder under a map's name is refused, not passed over.
  std::filesystem::remove(albedoPng);
  std::filesystem::create_directory(albedoPng);
  // Passing the folder over would fall back to the bundle's good albedo, and the error would then
  // name the heights file.
  EXPECT_EQ(error(folders()), albedoPng + ": Invalid lunar texture");
}

// LOLA's LDEM_16 grid, the size a finer elevation model arrives in.
TEST_F(FinerMaps, LoadAnLdem16SizedElevationModel) {
  writeFile(albedo(), greyPng(10));
  constexpr std::int32_t kWidth = 5760;
  constexpr std::int32_t kHeight = 2880;
  std::vector<float> samples(static_cast<std::size_t>(kWidth) * kHeight);
  // Heights run from 0 to 4 km in steps of 0.001, inside the accepted range. The period 4001 does
  // not divide the width of 5760, so neighbouring rows differ and a shifted row would show: index
  // 12345 is row 2, column 825, and holds 0.342.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(i % 4001) * 1e-3f;
  writeFile(finer() / "moon-height.bin", heightFile(kWidth, kHeight, samples));
  const auto assets = loadAssets(folders());
  ASSERT_EQ(assets->elevation.width, kWidth);
  ASSERT_EQ(assets->elevation.height, kHeight);
  ASSERT_EQ(assets->elevation.texelCount(), samples.size());
  for (const std::size_t i : {std::size_t{0}, std::size_t{12345}, samples.size() - 1})
    EXPECT_EQ(assets->elevation.texel(i).b, samples[i]);
}

}  // namespace
}  // namespace tavrin
