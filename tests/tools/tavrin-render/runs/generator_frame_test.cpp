// A generator frame rendered to files as a user asks for it: size, alpha and the disc's place.

#include <gtest/gtest.h>

#include <string>

#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"
#include "tools/tavrin-render/written_images.h"

namespace tavrin::test {
namespace {

// A Moon a third of the frame high, left of centre and high up: its centre is at column 40 and,
// counting from the top, row 90 − 0.75 · 90 ≈ 22.
const std::vector<std::string> kPlacedMoon{"--size", "160x90",       "--set", "centerX=0.25",
                                           "--set",  "centerY=0.75", "--set", "diameter=0.33"};

TEST(GeneratorFrame, LandsInExrAndPngAtItsSizeWithTheDiscWhereThePlacementPutsIt) {
  TempFolder folder;
  for (const char* name : {"moon.exr", "moon.png"}) {
    SCOPED_TRACE(name);
    const ToolRun run = runTool(with(kPlacedMoon, {"-o", (folder / name).string()}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const cli::FloatImage image = frame(folder / name);
    ASSERT_EQ(image.size(), (cli::ImageSize{160, 90}));
    EXPECT_GT(luminance(image, 40, 22), 0.3);    // the full Moon, lit
    EXPECT_LT(luminance(image, 120, 67), 0.1);   // the night sky, mirrored across the centre
    EXPECT_LT(luminance(image, 40, 67), 0.1);
    EXPECT_EQ(alpha(image, 120, 67), 1.0);       // a generated sky is opaque
  }
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"moon.exr", "moon.png"}));
}

TEST(GeneratorFrame,
     TransparentLayerChosenByItsLabelKeepsOnlyTheMoonPremultipliedInExrStraightInPng) {
  TempFolder folder;
  for (const char* name : {"layer.exr", "layer.png"}) {
    const ToolRun run = runTool(
        with(kPlacedMoon, {"--set", "output=Transparent layer", "-o", (folder / name).string()}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const cli::FloatImage image = frame(folder / "layer.exr");
  EXPECT_NEAR(alpha(image, 40, 22), 1.0, 1e-3);
  EXPECT_LT(alpha(image, 150, 80), 1e-6);
  EXPECT_LT(luminance(image, 150, 80), 1e-6);

  // Where the disc's edge covers pixels in part, PNG holds the colour divided by the coverage.
  const cli::FloatImage png = frame(folder / "layer.png");
  int partlyCovered = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const double a = alpha(image, x, y);
      if (a < 0.1 || a > 0.9) continue;
      ++partlyCovered;
      EXPECT_NEAR(alpha(png, x, y), a, 1.0 / 255);
      EXPECT_NEAR(luminance(png, x, y) * a, luminance(image, x, y), 2.0 / 255);
    }
  }
  EXPECT_GT(partlyCovered, 10);
}

TEST(GeneratorFrame, RenderScaleMakesAProxyOfTheSamePicture) {
  TempFolder folder;
  ASSERT_EQ(runTool(with(kPlacedMoon, {"--scale", "0.5", "-o", (folder / "proxy.exr").string()}))
                .exitCode,
            0);
  const cli::FloatImage proxy = frame(folder / "proxy.exr");
  ASSERT_EQ(proxy.size(), (cli::ImageSize{80, 45}));
  EXPECT_GT(luminance(proxy, 20, 11), 0.3);
  EXPECT_LT(luminance(proxy, 60, 33), 0.1);
}

TEST(GeneratorFrame, FramesAndSheetsAreCompressedAsAsked) {
  TempFolder folder;
  const struct {
    std::vector<std::string> arguments;
    std::string file;
    Imf::Compression compression;
  } cases[] = {
      {{"--frames", "1-2", "-o", (folder / "f.#.exr").string()}, "f.2.exr", Imf::ZIP_COMPRESSION},
      {{"--compression", "piz", "--half", "-o", (folder / "p.exr").string()},
       "p.exr",
       Imf::PIZ_COMPRESSION},
      {{"--compression", "dwaa", "--frames", "1-2", "--frame-sheet", (folder / "s.exr").string()},
       "s.exr",
       Imf::DWAA_COMPRESSION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ToolRun run = runTool(with(kPlacedMoon, c.arguments));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readWrittenExr(folder / c.file).compression, c.compression);
  }
}

}  // namespace
}  // namespace tavrin::test
