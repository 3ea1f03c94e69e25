// Looks applied from the command line, as the Apply look button does.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

// Renders small frames with looks applied and compares their pixels. smallMoon puts the size and
// placement first, then the caller's options, then the output, so a test states just what differs
// between its runs. Frames are 96x54, which makes column 48, row 27 the middle, where the tests
// expect the centre of the disc. The last test renders the contact sheet instead and checks its
// dimensions.
std::vector<std::string> smallMoon(const std::filesystem::path& output,
                                   std::initializer_list<std::string> more) {
  std::vector<std::string> arguments{"--size",       "96x54", "--set",
                                     "diameter=0.6", "--set", "centerY=0.5"};
  arguments.insert(arguments.end(), more);
  arguments.insert(arguments.end(), {"-o", output.string()});
  return arguments;
}

TEST(Looks, ByNameByIndexAndWithPlainDashesGiveTheSameFrame) {
  TempFolder folder;
  const struct {
    const char* file;
    std::vector<std::string> look;
  } runs[] = {
      {"default.exr", {}},
      {"name.exr", {"--look", "Blood Moon \u2014 totality"}},
      {"index.exr", {"--look", "11"}},
      {"typed.exr", {"--look", "blood moon - totality"}},
  };
  for (const auto& run : runs) {
    std::vector<std::string> arguments = smallMoon(folder / run.file, {});
    // The look goes in front of the --set options here, while the next test gives it after them.
    // An empty look inserts nothing and leaves the default frame to compare with.
    arguments.insert(arguments.begin(), run.look.begin(), run.look.end());
    const ToolRun result = runTool(arguments);
    ASSERT_EQ(result.exitCode, 0) << run.file << ": " << result.err;
  }
  const cli::FloatImage byName = frame(folder / "name.exr");
  // No tolerance: the three spellings must select the same look, and equal also fails if the
  // frames differ in size.
  EXPECT_TRUE(std::ranges::equal(byName.samples(), frame(folder / "index.exr").samples()));
  EXPECT_TRUE(std::ranges::equal(byName.samples(), frame(folder / "typed.exr").samples()));

  // The look did change the Moon: eclipsed, it is dim and red where the full Moon is grey.
  const cli::FloatImage full = frame(folder / "default.exr");
  const auto eclipsed = byName.pixel(48, 27);
  EXPECT_LT(luminance(byName, 48, 27), 0.5 * luminance(full, 48, 27));
  // A grey disc has nearly equal red and blue, so a frame that was merely darker would fail here.
  EXPECT_GT(eclipsed[0], 2 * eclipsed[2]);
}

TEST(Looks, SetValuesStillApplyAfterTheLook) {
  TempFolder folder;
  ASSERT_EQ(runTool(smallMoon(folder / "quarter.exr", {"--look", "First quarter"})).exitCode, 0);
  ASSERT_EQ(
      runTool(smallMoon(folder / "full.exr", {"--look", "First quarter", "--set", "phase=0.5"}))
          .exitCode,
      0);
  const cli::FloatImage quarter = frame(folder / "quarter.exr");
  const cli::FloatImage full = frame(folder / "full.exr");
  // Waxing: the right half lit; with the phase set back to full, the left half too.
  EXPECT_GT(luminance(quarter, 60, 27), 0.15);
  // The diameter is 0.6 of 54 rows, a radius of about 16 pixels, so columns 36 and 60, each 12
  // from the middle, both lie on the disc, one in each half.
  EXPECT_LT(luminance(quarter, 36, 27), 0.05);
  EXPECT_GT(luminance(full, 36, 27), 0.15);
}

TEST(Looks, ContactSheetShowsEveryLookInAGridOfFour) {
  TempFolder folder;
  const ToolRun run =
      runTool({"--size", "64x36", "--contact-sheet", (folder / "looks.png").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const cli::FloatImage sheet = frame(folder / "looks.png");
  EXPECT_GE(sheet.width(), 4 * 64);
  // At least 256 columns hold four tiles of 64, and fewer than 320 leave no room for a fifth.
  EXPECT_LT(sheet.width(), 5 * 64);
  EXPECT_GE(sheet.height(), 4 * 36);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"looks.png"});
}

}  // namespace
}  // namespace tavrin::test
