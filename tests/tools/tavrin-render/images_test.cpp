// Images: the float image, image files read and written, and proxies of plates.

#include "tavrin-render/images.h"

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "support/near.h"
#include "support/temp_folder.h"
#include "tavrin-render/wording.h"
#include "tools/tavrin-render/written_images.h"

namespace tavrin::cli {
namespace {

using test::TempFolder;

TEST(FloatImage, PixelsAreRowMajorAndFlipRowsReversesOddHeights) {
  // Two pixels wide and three high, with 10 y + x in the first channel, so each value tells which
  // pixel it came from.
  FloatImage image({2, 3});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) image.pixel(x, y)[0] = static_cast<float>(10 * y + x);
  }
  // Pixel (1, 1) is number 1 * 2 + 1 = 3 in row order, and each pixel takes four floats, so its
  // first channel is sample 12.
  EXPECT_EQ(image.samples()[4 * 3], 11.0f);  // (1, 1): the second row's second pixel
  // Rows 0 and 2 change places and the middle row of the odd height stays: 21 moves up to row 0,
  // 10 keeps its place, and 0 ends in row 2.
  flipRows(image);
  EXPECT_EQ(image.pixel(1, 0)[0], 21.0f);
  EXPECT_EQ(image.pixel(0, 1)[0], 10.0f);
  EXPECT_EQ(image.pixel(0, 2)[0], 0.0f);
}

TEST(ParallelFill, SetsEverySampleAndNothingBeyond) {
  constexpr std::size_t kPiece = std::size_t{1} << 18;  // the fill's piece, 1 MiB of floats
  // Covers an empty span, a single sample, one piece less and more a sample, and three pieces with
  // a remainder of 5, where a wrong split would skip samples or run past the end.
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, kPiece - 1, kPiece, kPiece + 1, 3 * kPiece + 5}) {
    SCOPED_TRACE(size);
    std::vector<float> samples(size + 1, 0.0f);  // the last one is beyond the span
    parallelFill(std::span(samples).first(size), 7.0f);
    // The count leaves out the extra last sample, which is checked separately: it has to keep its
    // 0, or the fill wrote past its span.
    EXPECT_EQ(std::count(samples.begin(), samples.end() - 1, 7.0f),
              static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(samples.back(), 0.0f);
  }
}

// Every sample different, so that swapped rows, columns or channels show.
FloatImage gradient(ImageSize size, float scale) {
  FloatImage image(size);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // A channel adds 1, a column 4 and a row 100, so channel 3 of pixel (1, 2) holds 1 + 3 + 4 +
      // 200 = 208 sevenths of the scale. Rows do not overlap in value up to a width of 25 pixels.
      // Dividing by 7 gives fractions that binary floats can mostly only round, which lets a loss
      // of precision show.
      for (int c = 0; c < 4; ++c)
        image.pixel(x, y)[c] = scale * static_cast<float>(1 + c + 4 * x + 100 * y) / 7.0f;
    }
  }
  return image;
}

// Returns the message of the UserError that reading throws, or "no error". An exception of another
// type is not caught here and fails the test, so the cases also check that read failures are
// reported as UserError.
std::string readError(const std::filesystem::path& file) {
  try {
    readImage(file);
  } catch (const UserError& error) {
    return error.what();
  }
  return "no error";
}

// The counterpart for writing. It catches std::runtime_error and whatever derives from it, where
// readError accepts UserError.
std::string writeError(const std::filesystem::path& file, const FloatImage& image) {
  try {
    writeImage(file, image);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

void writeText(const std::filesystem::path& file, const std::string& text) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete when the function returns.
  std::ofstream(file) << text;
}

// An EXR file of one channel set with its own display and data windows.
void writeExr(const std::filesystem::path& file, const Imath::Box2i& display,
              const Imath::Box2i& data, const std::vector<std::string>& channels,
              const std::vector<float>& samples) {
  Imf::Header header(display, data);
  Imf::FrameBuffer frameBuffer;
  // The samples are interleaved in the order of `channels`: one pixel's values lie side by side,
  // so a channel's next value is one whole pixel further on.
  const std::size_t xStride = sizeof(float) * channels.size();
  // EXR windows include both corners, so a window from 1 to 2 is 2 pixels wide.
  const std::size_t width = static_cast<std::size_t>(data.max.x - data.min.x + 1);
  for (std::size_t c = 0; c < channels.size(); ++c) {
    header.channels().insert(channels[c], Imf::Channel(Imf::FLOAT));
    // Each channel starts c floats into the first pixel. Slice::Make takes the address of the data
    // window's first sample and shifts the base itself, because OpenEXR addresses pixels by their
    // absolute coordinates and the window need not start at 0.
    frameBuffer.insert(channels[c], Imf::Slice::Make(Imf::FLOAT, samples.data() + c, data, xStride,
                                                     xStride * width));
  }
  Imf::OutputFile output(file.c_str(), header);
  output.setFrameBuffer(frameBuffer);
  // With no samples only the header is described and no row is written. That lets a test claim a
  // huge data window without holding its pixels.
  if (!samples.empty()) output.writePixels(data.max.y - data.min.y + 1);
}

// An 8-bit PNG of libpng's own making; `format` is one of libpng's PNG_FORMAT_*.
void writePng(const std::filesystem::path& file, ImageSize size, png_uint_32 format,
              const std::vector<unsigned char>& bytes) {
  png_image png{};
  // The simplified libpng interface refuses a png_image whose version is not set. The braces above
  // zero the other fields, which it also expects.
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(size.width);
  png.height = static_cast<png_uint_32>(size.height);
  png.format = format;
  // The row stride of 0 tells libpng that rows are packed without padding. A failed ASSERT returns
  // from this helper only, so the calling test goes on and its later checks fail too.
  ASSERT_NE(png_image_write_to_file(&png, file.c_str(), 0, bytes.data(), 0, nullptr), 0)
      << png.message;
}

// A TIFF or DPX file written by OpenImageIO, as another program would hand one over.
void writeWithOiio(const std::filesystem::path& file, int channels,
                   const std::vector<unsigned char>& bytes, bool unassociatedAlpha) {
  // OpenImageIO picks the writer from the file's extension, so the name alone decides between TIFF
  // and DPX.
  auto output = OIIO::ImageOutput::create(file.string());
  ASSERT_TRUE(output);
  // The image is always 2 pixels by 1, so `bytes` has to hold at least 2 * channels values.
  OIIO::ImageSpec layout(2, 1, channels, OIIO::TypeDesc::UINT8);
  // Marks the colours as not multiplied by alpha. Unmarked, OpenImageIO takes them as associated,
  // that is, already multiplied.
  if (unassociatedAlpha) layout.attribute("oiio:UnassociatedAlpha", 1);
  ASSERT_TRUE(output->open(file.string(), layout)) << output->geterror();
  ASSERT_TRUE(output->write_image(OIIO::TypeDesc::UINT8, bytes.data())) << output->geterror();
  // Closing is checked as well, since a format may write its remaining data only then.
  ASSERT_TRUE(output->close());
}

TEST(ImageFiles, ExrKeepsFloatsExactlyAndHalfToHalfPrecision) {
  TempFolder folder;
  FloatImage image = gradient({5, 3}, 1.0f);
  // Half floats end at 65504, so this value survives only if the file really holds 32-bit floats.
  image.pixel(4, 2)[0] = 1.0e6f;  // beyond the half range
  image.pixel(3, 1)[1] = -0.125f;
  // The capital extension checks that the format is chosen without regard to case.
  writeImage(folder / "float.EXR", image);
  const test::WrittenExr floats = test::readWrittenExr(folder / "float.EXR");
  EXPECT_EQ(floats.type, Imf::FLOAT);
  // No method was named in this call, so this pins ZIP as the writer's default.
  EXPECT_EQ(floats.compression, Imf::ZIP_COMPRESSION);
  ASSERT_EQ(floats.image.size(), image.size());
  EXPECT_TRUE(std::ranges::equal(floats.image.samples(), image.samples()));

  // Brings the large sample back within the range of half floats before the same image is written
  // as halves.
  image.pixel(4, 2)[0] = 1000.0f;
  writeImage(folder / "half.exr", image, {.halfFloat = true});
  const test::WrittenExr halves = test::readWrittenExr(folder / "half.exr");
  EXPECT_EQ(halves.type, Imf::HALF);
  ASSERT_EQ(halves.image.size(), image.size());
  // Some samples must have changed. Sevenths do not fit a half exactly, so identical values would
  // mean that full floats had been kept somewhere.
  EXPECT_FALSE(std::ranges::equal(halves.image.samples(), image.samples()));
  for (std::size_t i = 0; i < image.samples().size(); ++i) {
    // A half keeps 11 significant bits, so rounding is off by at most 1/2048 of the value, half of
    // what is allowed here. For values below 1 the tolerance is absolute.
    EXPECT_TRUE(test::near(halves.image.samples()[i], image.samples()[i], 1.0 / 1024))
        << "sample " << i;
  }
  // And the tool reads its own EXR back as written.
  EXPECT_TRUE(
      std::ranges::equal(readImage(folder / "half.exr").data.samples(), halves.image.samples()));
}

TEST(ImageFiles, ExrHeaderNamesItsCompressionAndLosslessMethodsKeepEveryValue) {
  // Each method as the header names it, and whether it keeps 32-bit and half floats exactly
  // (b44 compresses only halves).
  struct Expected {
    Imf::Compression compression;
    bool floatsExact;
    bool halvesExact;
  };
  // Keyed by the names that the command line takes. PXR24 cuts 32-bit floats to 24 bits but leaves
  // halves whole, B44 and B44A do the reverse, and the two DWA methods lose something in both.
  const std::map<std::string, Expected> inHeader{{"none", {Imf::NO_COMPRESSION, true, true}},
                                                 {"rle", {Imf::RLE_COMPRESSION, true, true}},
                                                 {"zips", {Imf::ZIPS_COMPRESSION, true, true}},
                                                 {"zip", {Imf::ZIP_COMPRESSION, true, true}},
                                                 {"piz", {Imf::PIZ_COMPRESSION, true, true}},
                                                 {"pxr24", {Imf::PXR24_COMPRESSION, false, true}},
                                                 {"b44", {Imf::B44_COMPRESSION, true, false}},
                                                 {"b44a", {Imf::B44A_COMPRESSION, true, false}},
                                                 {"dwaa", {Imf::DWAA_COMPRESSION, false, false}},
                                                 {"dwab", {Imf::DWAB_COMPRESSION, false, false}}};
  // A method added to kExrCodecs without a row here stops the test at this point, before the
  // lookup by name in the loop could throw.
  ASSERT_EQ(inHeader.size(), kExrCodecs.size());
  // Values with every bit of the mantissa in use, more rows than the largest block, and
  // values beyond the half range.
  FloatImage image = gradient({67, 300}, 1.0f);
  // Scales each sample by a factor between 0.7 and 1.3 that follows no simple pattern, so
  // neighbours differ irregularly and a lossy method cannot happen to reproduce them all.
  for (std::size_t i = 0; i < image.samples().size(); ++i)
    image.samples()[i] *= 1.0f + 0.3f * std::sin(static_cast<float>(i) * 0.37f);
  // Row 290 lies past the first 256 rows, the largest block any of these methods uses. As a half
  // the value becomes minus infinity, which the lossless methods have to keep too.
  image.pixel(5, 290)[0] = -3.0e5f;
  std::vector<float> halves(image.samples().size());
  // The expected halves are made by the same rounding that Imath applies, then widened to float so
  // that they can be compared with what is read back.
  std::ranges::transform(image.samples(), halves.begin(),
                         [](float value) { return static_cast<float>(Imath::half(value)); });

  TempFolder folder;
  for (const ExrCodec& codec : kExrCodecs) {
    for (const bool halfFloat : {false, true}) {
      SCOPED_TRACE(std::string(codec.name) + (halfFloat ? " half" : " float"));
      const std::filesystem::path file = folder / (std::string(codec.name) + ".exr");
      writeImage(file, image, {.halfFloat = halfFloat, .compression = codec.compression});
      const test::WrittenExr written = test::readWrittenExr(file);
      // The lookup throws for a name that is not in the table, which fails the test instead of
      // passing over the method.
      const Expected& expect = inHeader.at(codec.name);
      EXPECT_EQ(written.compression, expect.compression);
      ASSERT_EQ(written.image.size(), image.size());
      const bool lossless = halfFloat ? expect.halvesExact : expect.floatsExact;
      const std::span<const float> expected =
          halfFloat ? std::span<const float>(halves) : image.samples();
      // Checks both directions: a lossless method must return every value, and a lossy one must
      // change at least one. A file that is labelled DWAA but stored without loss would fail here.
      EXPECT_EQ(std::ranges::equal(written.image.samples(), expected), lossless);
    }
  }
}

TEST(ImageFiles, ExrHoldsOnlyItsDataWindowAndFillsFromLuminance) {
  TempFolder folder;
  // A 4 × 3 display window; a 2 × 3 data window from (1, 1), its last row below the display.
  writeExr(folder / "grey.exr", Imath::Box2i({0, 0}, {3, 2}), Imath::Box2i({1, 1}, {2, 3}), {"Y"},
           {1, 2, 3, 4, 5, 6});
  const FileImage image = readImage(folder / "grey.exr");
  EXPECT_EQ(image.display, (ImageSize{4, 3}));
  // The data window keeps its own size and is not cropped to the display: the row below the
  // display still counts in the height of 3.
  EXPECT_EQ(image.data.size(), (ImageSize{2, 3}));
  EXPECT_TRUE(image.premultiplied);
  // Each stored pixel has alpha 1, yet the image is not opaque, because part of the display lies
  // outside the data window and is transparent there.
  EXPECT_FALSE(image.opaque());
  EXPECT_EQ(image.at(0, 0), (Rgba{0, 0, 0, 0}));  // outside the data window
  EXPECT_EQ(image.at(1, 1), (Rgba{1, 1, 1, 1}));
  // Coordinates are those of the display. (2, 2) is the second column and second row of the data
  // window, so it holds the fourth sample.
  EXPECT_EQ(image.at(2, 2), (Rgba{4, 4, 4, 1}));
  EXPECT_EQ(image.at(3, 2), (Rgba{0, 0, 0, 0}));
}

// Pixel samples 1, 2, 3, … in channel order; a one-pixel EXR of `names`.
void writeChannels(const std::filesystem::path& file, const std::vector<std::string>& names) {
  std::vector<float> samples(names.size());
  // Each channel's value is its position in `names`, counted from 1, so a pixel read back shows
  // which channel went where.
  std::iota(samples.begin(), samples.end(), 1.0f);
  writeExr(file, Imath::Box2i({0, 0}, {0, 0}), Imath::Box2i({0, 0}, {0, 0}), names, samples);
}

TEST(ImageFiles, ChannelsAreTakenByNameAndAFileWithoutColourOrAlphaIsRefused) {
  TempFolder folder;
  // Samples follow the names as given; the file stores them sorted by name.
  const struct {
    std::vector<std::string> names;
    Rgba pixel;
  } taken[] = {
      {{"R", "G", "B", "A"}, {1, 2, 3, 4}},
      {{"Y"}, {1, 1, 1, 1}},
      {{"Y", "A"}, {1, 1, 1, 2}},
      {{"A"}, {0, 0, 0, 1}},
      {{"G"}, {0, 1, 0, 1}},
      {{"R", "G", "B", "Y", "A"}, {1, 2, 3, 5}},         // alpha beyond the first four channels
      {{"A", "B", "G", "R", "Z", "N.x"}, {4, 3, 2, 1}},  // and other channels after them
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(testing::PrintToString(c.names));
    writeChannels(folder / "taken.exr", c.names);
    EXPECT_EQ(readImage(folder / "taken.exr").at(0, 0), c.pixel);
  }
  std::vector<std::string> many;
  // Adding 1000 and dropping the first digit pads the numbers to three digits, c000 to c199, so
  // sorting by name keeps them in numeric order.
  for (int c = 0; c < 200; ++c) many.push_back("c" + std::to_string(1000 + c).substr(1));
  // The refusal lists what the file does have. The red layer comes before the green although the
  // names sort the other way, and a long list stops after eight names and gives the total.
  const struct {
    std::vector<std::string> names;
    std::string listed;
  } refused[] = {
      {{"Z"}, "Z"},
      {{"diffuse.G", "diffuse.R"}, "diffuse.R, diffuse.G"},  // layers are not read
      {many, "c000, c001, c002, c003, c004, c005, c006, c007, \u2026 (200 in all)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.listed);
    const std::filesystem::path file = folder / "refused.exr";
    writeChannels(file, c.names);
    const std::string expected =
        "cannot read '" + file.string() + "': no R, G, B, A or Y channel (it has " + c.listed + ")";
    EXPECT_EQ(readError(file), expected);
    try {  // refused from the header, as every plate of a run is checked before the first frame
      readImageSize(file);
      ADD_FAILURE() << "readImageSize took it";
    } catch (const UserError& error) {
      EXPECT_EQ(error.what(), expected);
    }
  }
}

TEST(ImageFiles, PngIsWrittenClampedAndRounded) {
  TempFolder folder;
  // Values are clamped to 0 to 1, multiplied by 255 and rounded: 0.5 gives 127.5 and so 128, and
  // 0.999 gives 254.7 and so 255. NaN has no order, so clamping alone does not settle it; it has
  // to end as 0.
  const std::vector<std::pair<float, int>> cases = {{-0.5f, 0},
                                                    {0.0f, 0},
                                                    {0.2f, 51},
                                                    {0.5f, 128},
                                                    {0.999f, 255},
                                                    {1.7f, 255},
                                                    {std::numeric_limits<float>::quiet_NaN(), 0},
                                                    {std::numeric_limits<float>::infinity(), 255}};
  // The top row holds the values in red and leaves alpha at 0, the bottom row holds them in alpha,
  // so colour and alpha are tested apart.
  FloatImage image({static_cast<int>(cases.size()), 2});
  for (int x = 0; x < image.width(); ++x) {
    image.pixel(x, 0)[0] = cases[static_cast<std::size_t>(x)].first;
    image.pixel(x, 1)[3] = cases[static_cast<std::size_t>(x)].first;
  }
  writeImage(folder / "clamped.png", image);
  const test::WrittenPng png = test::readWrittenPngBytes(folder / "clamped.png");
  ASSERT_EQ(png.size, image.size());
  // The bytes are packed four to a pixel, row after row without padding.
  const auto byte = [&](int x, int y, int c) {
    return png.rgba[static_cast<std::size_t>((y * png.size.width + x) * 4 + c)];
  };
  for (int x = 0; x < image.width(); ++x) {
    SCOPED_TRACE(cases[static_cast<std::size_t>(x)].first);
    EXPECT_EQ(byte(x, 0, 0),
              cases[static_cast<std::size_t>(x)].second);  // colour is stored as given: straight
    EXPECT_EQ(byte(x, 1, 3), cases[static_cast<std::size_t>(x)].second);
    // Alpha is 0 in the whole top row, so the red values checked above show that colour is neither
    // multiplied nor divided by alpha on the way out.
    EXPECT_EQ(byte(x, 0, 3), 0);
  }
}

TEST(ImageFiles, EightBitChannelsMapToRgbaAsValueOver255) {
  TempFolder folder;
  const struct {
    std::string name;
    int channels;
    png_uint_32 pngFormat;  // for a .png; TIFF and DPX files are written by OpenImageIO
    bool unassociated;
    Rgba first;  // of the two pixels, holding bytes 0, 51, 102, 153, 204, 255, 17, 34
    bool premultiplied;
  } cases[] = {
      {"grey.png", 1, PNG_FORMAT_GRAY, false, {0, 0, 0, 1}, true},
      {"grey-alpha.png", 2, PNG_FORMAT_GA, false, {0, 0, 0, 0.2f}, false},
      {"rgb.png", 3, PNG_FORMAT_RGB, false, {0, 0.2f, 0.4f, 1}, true},
      {"rgba.png", 4, PNG_FORMAT_RGBA, false, {0, 0.2f, 0.4f, 0.6f}, false},
      {"rgb.tif", 3, 0, false, {0, 0.2f, 0.4f, 1}, true},
      {"straight.tiff", 4, 0, true, {0, 0.2f, 0.4f, 0.6f}, false},
      {"associated.TIF", 4, 0, false, {0, 0.2f, 0.4f, 0.6f}, true},
      {"rgb.dpx", 3, 0, false, {0, 0.2f, 0.4f, 1}, true},
  };
  const std::vector<unsigned char> bytes{0, 51, 102, 153, 204, 255, 17, 34};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two pixels' worth from the shared list: three channels take 0, 51, 102 for the first pixel
    // and 153, 204, 255 for the second.
    const std::vector<unsigned char> samples(bytes.begin(), bytes.begin() + 2 * c.channels);
    if (c.name.ends_with(".png")) {
      writePng(folder / c.name, {2, 1}, c.pngFormat, samples);
    } else {
      writeWithOiio(folder / c.name, c.channels, samples, c.unassociated);
    }
    const FileImage image = readImage(folder / c.name);
    ASSERT_EQ(image.display, (ImageSize{2, 1}));
    // The comparison is exact. 51 / 255 is one fifth, and a single float division rounds it to the
    // same float as 0.2f; multiplying by a rounded 1/255 could miss it by a bit.
    EXPECT_EQ(image.at(0, 0), c.first);
    // The second pixel starts after `channels` bytes. With three channels that is 153, so 0.6;
    // with one it is 51, so 0.2.
    EXPECT_EQ(image.at(1, 0)[0],
              static_cast<float>(samples[static_cast<std::size_t>(c.channels)]) / 255.0f);
    // Without an alpha channel the flag is true, since multiplying by an alpha of 1 changes
    // nothing. PNG defines its alpha as straight, while a TIFF says which kind it has.
    EXPECT_EQ(image.premultiplied, c.premultiplied);
  }
}

TEST(ImageFiles, JpegReadsAsStoredWithOpaqueAlpha) {
  const FileImage image = readImage(TAVRIN_SOURCE_DIR "/resources/moon-albedo.jpg");
  ASSERT_EQ(image.display, (ImageSize{4096, 2048}));
  EXPECT_TRUE(image.opaque());
  // The start values are the wrong way round on purpose, so that the first sample replaces both.
  float lowest = 1, highest = 0;
  // Steps of 97 take 43 pixels across the middle row, enough to check the mapping without reading
  // the whole map.
  for (int x = 0; x < image.display.width; x += 97) {
    const Rgba pixel = image.at(x, image.display.height / 2);
    EXPECT_EQ(pixel[3], 1.0f);
    EXPECT_EQ(pixel[0], std::round(pixel[0] * 255.0f) / 255.0f);  // value/255, no transfer function
    lowest = std::min(lowest, pixel[0]);
    highest = std::max(highest, pixel[0]);
  }
  // An image decoded to one constant value would pass the checks in the loop, so the row also has
  // to vary.
  EXPECT_LT(lowest, highest);
}

TEST(ImageFiles, FailedWritesLeaveNothingBehind) {
  TempFolder folder;
  const FloatImage image = gradient({4, 4}, 0.1f);
  const std::filesystem::path missing = folder / "no-such-folder" / "out.png";
  EXPECT_EQ(writeError(missing, image), "cannot write '" + missing.string() + "': folder '" +
                                            missing.parent_path().string() + "' does not exist");
  // A folder already bears the name of the output, so the write must stop without replacing or
  // removing it.
  std::filesystem::create_directory(folder / "taken.exr");
  EXPECT_EQ(writeError(folder / "taken.exr", image),
            "cannot write '" + (folder / "taken.exr").string() + "': it is a folder");
  EXPECT_EQ(writeError(folder / "out.jpg", image),
            "cannot write '" + (folder / "out.jpg").string() +
                "': unsupported image format (use .exr or .png)");
  // The listing includes hidden entries, so a temporary file left by any of the failed writes
  // would appear here, as would a missing folder created on the way.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"taken.exr"});
}

TEST(ImageFiles, NamesTooLongForTheSystemAreSaidToBeSoThoughTheFolderExists) {
  TempFolder folder;
  const FloatImage image = gradient({2, 2}, 0.1f);
  // Each "/." names the same folder again, so the path grows past the system's limit while the
  // folder it means still exists. The message therefore cannot be that the folder is missing.
  std::string deep = folder.path().string();
  while (deep.size() < PATH_MAX) deep += "/.";
  // The first path adds the 8 bytes of "/out.png" to the long folder. The second has a name of
  // exactly 255 bytes, which the system would take, but the temporary name needs 20 more. The
  // third has a folder name of 300 bytes, over the limit for one part.
  const struct {
    std::filesystem::path file;
    std::string reason;
  } cases[] = {
      {deep + "/out.png", "the name is too long (" + std::to_string(deep.size() + 8) +
                              " bytes; the system takes at most 4095)"},
      {folder / (std::string(NAME_MAX - 4, 'x') + ".png"),
       "the file name is too long (255 bytes; at most 235, so that the temporary file it is "
       "written to first fits)"},
      {folder / std::string(300, 'd') / "out.png",
       "the name is too long (a part of it is 300 bytes; the system takes at most 255 a part)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(writeError(c.file, image), "cannot write '" + c.file.string() + "': " + c.reason);
  }
  // The longest name that leaves room for the temporary file is written.
  const std::filesystem::path longest = folder / (std::string(NAME_MAX - 20 - 4, 'x') + ".png");
  EXPECT_EQ(writeError(longest, image), "no error");
  // Only the final name is there, so the temporary file is gone after a successful write too.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{longest.filename().string()});
}

TEST(ImageFiles, ReadFailuresNameTheFileAndTheReasonBeforeSpendingMemory) {
  TempFolder folder;
  writeText(folder / "text.png", "not pixels");
  writeText(folder / "text.exr", "not pixels");
  writeText(folder / "text.dpx", "not pixels");
  writeImage(folder / "whole.exr", gradient({8, 8}, 1.0f));
  {
    std::ifstream whole(folder / "whole.exr", std::ios::binary);
    // The first 200 bytes include the mark that identifies an EXR file, so this one has to be
    // reported as damaged, where text.exr is not an EXR at all.
    std::string head(200, '\0');
    whole.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(folder / "cut.exr", std::ios::binary) << head;
  }
  // A few hundred bytes that would need gigabytes.
  writeExr(folder / "wide-display.exr", Imath::Box2i({0, 0}, {19999, 19999}),
           Imath::Box2i({0, 0}, {0, 0}), {"Y"}, {1});
  // The window runs from 0 to 65536 inclusive, 65537 pixels and one over the limit for a side. The
  // display window above is within the limit on each side, but its 400 million pixels exceed the
  // total.
  writeExr(folder / "wide-data.exr", Imath::Box2i({0, 0}, {0, 0}), Imath::Box2i({0, 0}, {65536, 0}),
           {"Y"}, {});
  // Opening a pipe for reading waits until someone opens it for writing, so the kind of file has
  // to be checked first or the test would hang.
  mkfifo((folder / "fifo.exr").c_str(), 0644);
  // The link leads to a device that never ends. The check has to look at what the link points to,
  // not at the link.
  std::filesystem::create_symlink("/dev/zero", folder / "zero.png");
  std::filesystem::create_directory(folder / "folder.png");
  writeText(folder / "huge.tif", "");
  // One byte more than 4 GiB, so the limit itself is tested closely. The file has to exist before
  // it can be resized, and being sparse it takes almost no space on the disk.
  std::filesystem::resize_file(folder / "huge.tif", (std::uintmax_t{4} << 30) + 1);  // sparse
  const std::string limits = " is too large (at most 65536 pixels a side and 268435456 in all)";
  const struct {
    const char* name;
    std::string reason;
  } cases[] = {
      {"missing.exr", "no such file"},
      {"text.png", "not a PNG image"},
      {"text.exr", "not an EXR image"},
      {"text.dpx", "not a DPX image"},
      {"cut.exr", "damaged EXR image ("},
      {"wide-display.exr", "display window 20000x20000" + limits},
      {"wide-data.exr", "data window 65537x1" + limits},
      {"fifo.exr", "not a regular file"},
      {"zero.png", "not a regular file"},
      {"folder.png", "it is a folder"},
      {"huge.tif", "larger than 4 GiB"},
      {"plate.gif", "unsupported image format (use .exr, .png, .jpg, .jpeg, .tif, .tiff or .dpx)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = "cannot read '" + (folder / c.name).string() + "': " + c.reason;
    const std::string error = readError(folder / c.name);
    // Compares the beginning only, because for cut.exr the text in the parentheses comes from the
    // EXR library and may differ. The other messages are compared in full below.
    EXPECT_EQ(error.substr(0, expected.size()), expected);
    // The message has to stay on one line, even where it passes on a library's own text.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    if (std::string(c.name) != "cut.exr") {
      EXPECT_EQ(error, expected);
    }
  }
}

// Pixel (x, y) holds x + 10 y in every channel; data and display windows the same.
FileImage ramp(ImageSize size) {
  FileImage image{.display = size, .data = FloatImage(size)};
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // Every channel gets the same value, so a test may check any channel against the same
      // numbers.
      for (float& sample : image.data.pixel(x, y)) sample = static_cast<float>(x + 10 * y);
    }
  }
  return image;
}

double mean(const FloatImage& image) {
  const auto samples = image.samples();
  // Averages all channels together. The start value 0.0 makes the sum a double, so the rounding of
  // a float sum does not blur the comparison.
  return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

TEST(ProxyImage, HalvingAveragesEachBlockOfFour) {
  const FloatImage half = proxyImage(ramp({4, 2}), {2, 1});
  // The left block holds 0, 1, 10 and 11, so 5.5, and the right one 2, 3, 12 and 13, so 7.5.
  // Checking red in one and alpha in the other shows that alpha is averaged like colour.
  EXPECT_FLOAT_EQ(half.pixel(0, 0)[0], (0 + 1 + 10 + 11) / 4.0f);
  EXPECT_FLOAT_EQ(half.pixel(1, 0)[3], (2 + 3 + 12 + 13) / 4.0f);
}

TEST(ProxyImage, AnyRatioKeepsTheMeanAndTheSameSizeKeepsThePixels) {
  const FileImage image = ramp({7, 5});
  // From 7 by 5 these are uneven reductions, a single pixel and an exact doubling. The mean, 3 +
  // 10 * 2 = 23, survives only if each source pixel counts with the same total weight, also where
  // it is split between two target pixels.
  for (const ImageSize size :
       {ImageSize{3, 2}, ImageSize{5, 4}, ImageSize{1, 1}, ImageSize{14, 10}}) {
    SCOPED_TRACE(sizeText(size));
    EXPECT_TRUE(test::near(mean(proxyImage(image, size)), mean(image.data), 1e-5));
  }
  // At an unchanged size the samples must be identical, not merely close, so no filtering may
  // touch them.
  EXPECT_TRUE(std::ranges::equal(proxyImage(image, image.display).samples(), image.data.samples()));
}

TEST(ProxyImage, OutsideTheDataWindowIsTransparentBlack) {
  // An opaque white 2 × 2 data window in the middle of a 4 × 4 display window.
  const FileImage image{
      .display = {4, 4}, .left = 1, .top = 1, .data = FloatImage({2, 2}, {1, 1, 1, 1})};
  // Each 2 by 2 block of the display covers one corner of the white square and three pixels
  // outside it, so its alpha is 1 / 4. Averaging over the stored pixels alone would give 1.
  const FloatImage half = proxyImage(image, {2, 2});
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_FLOAT_EQ(half.pixel(x, y)[3], 0.25f) << x << ", " << y;
  }
}

}  // namespace
}  // namespace tavrin::cli
