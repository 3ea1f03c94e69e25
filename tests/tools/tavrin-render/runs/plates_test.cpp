// Compositing over plates and holdout mattes given as files, frame by frame.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <string>

#include "support/near.h"
#include "tavrin-render/images.h"
#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

// Writes plates and mattes of known flat colours, has the tool render a Moon over them and reads
// the result back. A pixel near the corner shows the plate, and the middle pixel shows the Moon
// or, under a white holdout, the plate again. The plate's red is a tenth of its frame number, so a
// frame composited over the wrong plate is caught in that one channel. Most images are written
// with cli::writeImage; the two helpers that use OpenImageIO directly make layouts with an offset
// data window or 16-bit RGB pixels.
constexpr cli::ImageSize kPlateSize{96, 54};

// A flat plate whose red tells the frames apart.
cli::FloatImage flatPlate(int frame) {
  // Red reaches 1 at frame 10; a higher number would go beyond what an integer format can hold.
  return cli::FloatImage(kPlateSize, {0.1f * static_cast<float>(frame), 0.2f, 0.3f, 1.0f});
}

std::vector<std::string> moonOver(const std::string& source,
                                  std::initializer_list<std::string> more) {
  // No --size is given: the frame takes its size from the plate, which the tests compare with
  // kPlateSize.
  std::vector<std::string> arguments{"--source",     source,  "--set",
                                     "diameter=0.6", "--set", "centerY=0.5"};
  arguments.insert(arguments.end(), more);
  return arguments;
}

TEST(Plates, SequenceIsCompositedFrameByFrameKeepingEachPlatesSky) {
  TempFolder folder;
  for (int f = 1; f <= 3; ++f)
    cli::writeImage(folder / ("plate." + std::to_string(f) + ".exr"), flatPlate(f));
  const ToolRun run =
      runTool(moonOver((folder / "plate.#.exr").string(),
                       {"--frames", "1-3", "-o", (folder / "comp.#.exr").string()}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int f = 1; f <= 3; ++f) {
    SCOPED_TRACE(f);
    const cli::FloatImage comp = frame(folder / ("comp." + std::to_string(f) + ".exr"));
    ASSERT_EQ(comp.size(), kPlateSize);
    // Far outside the disc, whose radius is about 16 pixels around the middle.
    const auto sky = comp.pixel(2, 2);
    EXPECT_TRUE(near(sky[0], 0.1 * f, 1e-4));
    EXPECT_TRUE(near(sky[2], 0.3, 1e-4));
    EXPECT_GT(luminance(comp, 48, 27), 0.4);  // the Moon over it
  }
}

// A plate whose data window starts `inset` pixels in from the display window's top left corner.
void writeInsetPlate(const std::filesystem::path& file, const cli::FloatImage& plate, int inset) {
  // With an inset of 4, the 96x54 plate is stored as 92x50 pixels at 4, 4, ending at the bottom
  // right corner of the display window.
  OIIO::ImageSpec layout(plate.width() - inset, plate.height() - inset, 4, OIIO::TypeDesc::FLOAT);
  layout.x = inset;
  layout.y = inset;
  layout.full_width = plate.width();
  layout.full_height = plate.height();
  layout.channelnames = {"R", "G", "B", "A"};
  layout.alpha_channel = 3;
  auto output = OIIO::ImageOutput::create(file.string());
  // A failed ASSERT returns from this helper alone, which is why it must return void; the calling
  // test goes on.
  ASSERT_TRUE(output);
  ASSERT_TRUE(output->open(file.string(), layout));
  // The automatic strides read the samples as packed rows of the smaller width, not the plate's
  // own. That is right for a flat plate; one with a picture in it would come out skewed.
  ASSERT_TRUE(output->write_image(OIIO::TypeDesc::FLOAT, plate.samples().data(), OIIO::AutoStride,
                                  OIIO::AutoStride));
  ASSERT_TRUE(output->close());
}

// Each way a plate reaches the plug-in (its own pixels, placed in its display window, resampled
// for a proxy, a matte) shows each frame's plate, not the one before: the holdout hides the Moon
// on the second frame only.
TEST(Plates, EveryFrameOfASequenceShowsItsOwnPlateHoweverItIsServed) {
  const struct {
    const char* name;
    int inset;
    const char* scale;
    bool holdout;
  } cases[] = {{"as read", 0, "1", false},
               {"placed", 4, "1", false},
               {"proxy", 0, "0.5", false},
               {"held out", 0, "1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    for (int f = 1; f <= 2; ++f) {
      const std::string n = std::to_string(f);
      // The matte is black on frame 1, which lets the Moon through, and white on frame 2, which
      // hides it.
      const float grey = f == 1 ? 0.0f : 1.0f;
      // An inset of 0 makes the data window the same as the display window, an ordinary plate.
      writeInsetPlate(folder / ("plate." + n + ".exr"), flatPlate(f), c.inset);
      cli::writeImage(folder / ("matte." + n + ".png"),
                      cli::FloatImage(kPlateSize, {grey, grey, grey, 1}));
    }
    std::vector<std::string> arguments =
        moonOver((folder / "plate.#.exr").string(), {"--frames", "1-2", "--scale", c.scale});
    // The mattes are written in every case but handed to the tool in this one alone.
    if (c.holdout)
      arguments.insert(arguments.end(), {"--holdout", (folder / "matte.#.png").string()});
    arguments.insert(arguments.end(), {"-o", (folder / "comp.#.exr").string()});
    const ToolRun run = runTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (int f = 1; f <= 2; ++f) {
      SCOPED_TRACE(f);
      const cli::FloatImage comp = frame(folder / ("comp." + std::to_string(f) + ".exr"));
      // Two pixels into the data window: 2 for the full plates, 6 for the placed one.
      const int inside = c.inset + 2;
      EXPECT_TRUE(near(comp.pixel(inside, inside)[0], 0.1 * f, 1e-4));
      if (c.inset > 0) {
        EXPECT_TRUE(near(alpha(comp, 0, 0), 0.0, 1e-4));  // outside the data window: the glow alone
      }
      // Taken from the result because the proxy is 48x27, with its middle at 24, 13.
      const cli::ImageSize size = comp.size();
      if (c.holdout && f == 2) {
        // Frame 2's own red. If the black matte of frame 1 were served again, the Moon would show
        // here.
        EXPECT_TRUE(near(comp.pixel(size.width / 2, size.height / 2)[0], 0.2, 1e-4));
      } else {
        EXPECT_GT(luminance(comp, size.width / 2, size.height / 2), 0.4);
      }
    }
  }
}

// A 16-bit RGB plate as a studio delivers one, written by OpenImageIO.
void writeDeliveredPlate(const std::filesystem::path& file, const cli::FloatImage& plate) {
  auto output = OIIO::ImageOutput::create(file.string());
  ASSERT_TRUE(output);
  ASSERT_TRUE(output->open(
      file.string(), OIIO::ImageSpec(plate.width(), plate.height(), 3, OIIO::TypeDesc::UINT16)));
  // The file has three channels but the samples have four, so the pixel stride of 16 bytes steps
  // over alpha. The automatic stride would be 12 bytes and mix the channels up.
  ASSERT_TRUE(output->write_image(OIIO::TypeDesc::FLOAT, plate.samples().data(), 4 * sizeof(float)))
      << output->geterror();
  ASSERT_TRUE(output->close());
}

TEST(Plates, TiffAndDpxPlatesAreCompositedOver) {
  for (const char* name : {"plate.tif", "plate.dpx"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    writeDeliveredPlate(folder / name, flatPlate(2));
    const ToolRun run = runTool(moonOver(
        (folder / name).string(), {"--set", "encoding=0", "-o", (folder / "comp.exr").string()}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const cli::FloatImage comp = frame(folder / "comp.exr");
    ASSERT_EQ(comp.size(), kPlateSize);
    // A 16-bit step is 1/65535, about 0.000015, so rounding in the plate stays well within the
    // tolerance.
    EXPECT_TRUE(near(comp.pixel(2, 2)[0], 0.2, 1e-4));
    EXPECT_TRUE(near(comp.pixel(2, 2)[2], 0.3, 1e-4));
    EXPECT_GT(luminance(comp, 48, 27), 0.4);
  }
}

TEST(Plates, WhiteHoldoutHidesTheMoonAndProxyRendersScaleThePlate) {
  TempFolder folder;
  cli::writeImage(folder / "plate.png", flatPlate(1));
  cli::writeImage(folder / "matte.png", cli::FloatImage(kPlateSize, {1, 1, 1, 1}));
  const std::string plate = (folder / "plate.png").string();
  ASSERT_EQ(runTool(moonOver(plate, {"--holdout", (folder / "matte.png").string(), "-o",
                                     (folder / "held.png").string()}))
                .exitCode,
            0);
  ASSERT_EQ(
      runTool(moonOver(plate, {"--scale", "0.5", "-o", (folder / "proxy.png").string()})).exitCode,
      0);

  const cli::FloatImage held = frame(folder / "held.png");
  // The tolerance is 1/255, one step of an 8-bit channel, wider than the 1e-4 used for EXR
  // results.
  EXPECT_TRUE(near(held.pixel(48, 27)[0], 0.1, 1.0 / 255));
  EXPECT_TRUE(near(held.pixel(48, 27)[2], 0.3, 1.0 / 255));
  const cli::FloatImage proxy = frame(folder / "proxy.png");
  ASSERT_EQ(proxy.size(), (cli::ImageSize{48, 27}));
  EXPECT_GT(luminance(proxy, 24, 13), 0.4);
  // Pixel 1, 1 of the half-size frame covers the plate around 2, 2 and shows its sky.
  EXPECT_TRUE(near(proxy.pixel(1, 1)[2], 0.3, 1.0 / 255));
}

// A flat EXR plate whose pixels are `pixelAspect` times as wide as they are high.
void writeAnamorphicPlate(const std::filesystem::path& file, cli::ImageSize size,
                          float pixelAspect) {
  const cli::FloatImage plate(size, {0.05f, 0.05f, 0.1f, 1.0f});
  OIIO::ImageSpec layout(size.width, size.height, 4, OIIO::TypeDesc::FLOAT);
  layout.attribute("PixelAspectRatio", pixelAspect);
  auto output = OIIO::ImageOutput::create(file.string());
  ASSERT_TRUE(output);
  ASSERT_TRUE(output->open(file.string(), layout));
  ASSERT_TRUE(output->write_image(OIIO::TypeDesc::FLOAT, plate.samples().data()));
  ASSERT_TRUE(output->close());
}

// The pixels of the centre row and of the centre column that the Moon covers.
cli::ImageSize moonExtent(const cli::FloatImage& comp) {
  const auto lit = [&](int x, int y) { return luminance(comp, x, y) > 0.2; };
  cli::ImageSize extent;
  for (int x = 0; x < comp.width(); ++x) extent.width += lit(x, comp.height() / 2);
  for (int y = 0; y < comp.height(); ++y) extent.height += lit(comp.width() / 2, y);
  return extent;
}

// The ratio the file's header gives, read the way a viewer reads it; 0 for a file that cannot
// be opened.
float writtenPixelAspect(const std::filesystem::path& file) {
  const auto input = OIIO::ImageInput::create(file.string());
  OIIO::ImageSpec header;
  if (!input || !input->open(file.string(), header)) return 0.0f;
  return header.get_float_attribute("PixelAspectRatio", 1.0f);
}

// A host hands the plug-in the plate's pixel aspect ratio (of the project and every clip), so
// the Moon is round on screen: on pixels twice as wide as high it is half as many pixels wide.
// The frames carry the plate's pixel aspect ratio, at every render scale.
TEST(Plates, ThePlatesPixelAspectRatioKeepsTheMoonRoundOnScreen) {
  const struct {
    float pixelAspect;
    const char* scale;
    const char* output;
    cli::ImageSize plate;
  } cases[] = {
      {1, "1", "comp.exr", {160, 120}},        {2, "1", "comp.exr", {160, 120}},
      {2, "0.5", "comp.png", {160, 120}},      {0.5f, "1", "comp.png", {160, 120}},
      {4.0f / 3, "1", "comp.exr", {150, 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixelAspect << " at scale " << c.scale << " " << c.output);
    TempFolder folder;
    writeAnamorphicPlate(folder / "plate.exr", c.plate, c.pixelAspect);
    const ToolRun run = runTool({"--source", (folder / "plate.exr").string(), "--set", "encoding=0",
                                 "--set", "diameter=0.5", "--set", "centerY=0.5", "--set", "halo=0",
                                 "--scale", c.scale, "-o", (folder / c.output).string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const cli::FloatImage comp = frame(folder / c.output);
    const double scale = std::stod(c.scale);
    ASSERT_EQ(comp.size(), (cli::ImageSize{static_cast<int>(c.plate.width * scale),
                                           static_cast<int>(c.plate.height * scale)}));
    const cli::ImageSize moon = moonExtent(comp);
    EXPECT_TRUE(near(moon.height, 0.5 * comp.height(), 2.0)) << moon.height;
    EXPECT_TRUE(near(moon.width, moon.height / double{c.pixelAspect}, 1.5)) << moon.width;
    EXPECT_FLOAT_EQ(writtenPixelAspect(folder / c.output), c.pixelAspect);
  }
}

}  // namespace
}  // namespace tavrin::test
