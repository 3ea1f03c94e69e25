// Compositing over plates and holdout mattes given as files, frame by frame.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <string>

#include "support/near.h"
#include "tavrin-render/image_files.h"
#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

constexpr cli::ImageSize kPlateSize{96, 54};

// A flat plate whose red tells the frames apart.
cli::FloatImage flatPlate(int frame) { return cli::FloatImage(kPlateSize, {0.1f * static_cast<float>(frame), 0.2f, 0.3f, 1.0f}); }

std::vector<std::string> moonOver(const std::string& source, std::initializer_list<std::string> more) {
  std::vector<std::string> arguments{"--source", source, "--set", "diameter=0.6", "--set", "centerY=0.5"};
  arguments.insert(arguments.end(), more);
  return arguments;
}

TEST(Plates, SequenceIsCompositedFrameByFrameKeepingEachPlatesSky) {
  TempFolder folder;
  for (int f = 1; f <= 3; ++f) cli::writeImage(folder / ("plate." + std::to_string(f) + ".exr"), flatPlate(f));
  const ToolRun run = runTool(moonOver((folder / "plate.#.exr").string(),
                                       {"--frames", "1-3", "-o", (folder / "comp.#.exr").string()}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int f = 1; f <= 3; ++f) {
    SCOPED_TRACE(f);
    const cli::FloatImage comp = frame(folder / ("comp." + std::to_string(f) + ".exr"));
    ASSERT_EQ(comp.size(), kPlateSize);
    const auto sky = comp.pixel(2, 2);
    EXPECT_TRUE(near(sky[0], 0.1 * f, 1e-4));
    EXPECT_TRUE(near(sky[2], 0.3, 1e-4));
    EXPECT_GT(luminance(comp, 48, 27), 0.4);  // the Moon over it
  }
}

// A 16-bit RGB plate as a studio delivers one, written by OpenImageIO.
void writeDeliveredPlate(const std::filesystem::path& file, const cli::FloatImage& plate) {
  auto output = OIIO::ImageOutput::create(file.string());
  ASSERT_TRUE(output);
  ASSERT_TRUE(output->open(file.string(), OIIO::ImageSpec(plate.width(), plate.height(), 3, OIIO::TypeDesc::UINT16)));
  ASSERT_TRUE(output->write_image(OIIO::TypeDesc::FLOAT, plate.samples().data(), 4 * sizeof(float))) << output->geterror();
  ASSERT_TRUE(output->close());
}

TEST(Plates, TiffAndDpxPlatesAreCompositedOver) {
  for (const char* name : {"plate.tif", "plate.dpx"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    writeDeliveredPlate(folder / name, flatPlate(2));
    const ToolRun run = runTool(moonOver((folder / name).string(), {"--set", "encoding=0", "-o", (folder / "comp.exr").string()}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const cli::FloatImage comp = frame(folder / "comp.exr");
    ASSERT_EQ(comp.size(), kPlateSize);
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
  ASSERT_EQ(runTool(moonOver(plate, {"--holdout", (folder / "matte.png").string(), "-o", (folder / "held.png").string()})).exitCode, 0);
  ASSERT_EQ(runTool(moonOver(plate, {"--scale", "0.5", "-o", (folder / "proxy.png").string()})).exitCode, 0);

  const cli::FloatImage held = frame(folder / "held.png");
  EXPECT_TRUE(near(held.pixel(48, 27)[0], 0.1, 1.0 / 255));
  EXPECT_TRUE(near(held.pixel(48, 27)[2], 0.3, 1.0 / 255));
  const cli::FloatImage proxy = frame(folder / "proxy.png");
  ASSERT_EQ(proxy.size(), (cli::ImageSize{48, 27}));
  EXPECT_GT(luminance(proxy, 24, 13), 0.4);
  EXPECT_TRUE(near(proxy.pixel(1, 1)[2], 0.3, 1.0 / 255));
}

}  // namespace
}  // namespace tavrin::test
