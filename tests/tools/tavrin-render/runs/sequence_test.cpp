// Frame ranges: keyed controls animate, every frame gets its own numbered file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

TEST(Sequence, KeyedEclipseDiffersFromFrameToFrame) {
  TempFolder folder;
  const ToolRun run = runTool({"--size", "96x54", "--set", "diameter=0.6", "--set", "centerY=0.5",
                               "--set", "event=Lunar eclipse", "--key", "eclipseProgress@1=0",
                               "--key", "eclipseProgress@5=1", "--frames", "1-5:2", "-o",
                               (folder / "eclipse.%04d.exr").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(folder.entries(),
            (std::vector<std::string>{"eclipse.0001.exr", "eclipse.0003.exr", "eclipse.0005.exr"}));
  const cli::FloatImage first = frame(folder / "eclipse.0001.exr");
  const cli::FloatImage middle = frame(folder / "eclipse.0003.exr");
  const cli::FloatImage last = frame(folder / "eclipse.0005.exr");
  EXPECT_FALSE(std::ranges::equal(first.samples(), middle.samples()));
  EXPECT_FALSE(std::ranges::equal(middle.samples(), last.samples()));
  // Half way between the keys the shadow covers the centre of the disc; at either end it is off it.
  EXPECT_LT(luminance(middle, 48, 27), 0.5 * luminance(first, 48, 27));
}

TEST(Sequence, FrameRateSetsTheTimeOfAnimatedControls) {
  TempFolder folder;
  // Half a turn a second: at 1 frame per second frame 1 is a different phase than at 24.
  for (const char* fps : {"1", "24"}) {
    const ToolRun run = runTool({"--size", "64x36", "--set", "diameter=0.6", "--set", "centerY=0.5",
                                 "--set", "phaseSpeed=0.5", "--fps", fps, "-o",
                                 (folder / (std::string(fps) + ".exr")).string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  EXPECT_FALSE(
      std::ranges::equal(frame(folder / "1.exr").samples(), frame(folder / "24.exr").samples()));
}

}  // namespace
}  // namespace tavrin::test
