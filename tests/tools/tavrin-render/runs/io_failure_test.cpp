// A file that cannot be written is an I/O failure (status 3), found before rendering where it
// can be, and leaves nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

TEST(IoFailure, UnwritableFolderOrFullDiskIsStatusThreeAndNothingStays) {
  const struct {
    std::vector<std::string> arguments;  // "@" in front: a name in the test's folder
    ToolLimits limits;
    std::string message;
  } cases[] = {
      // /proc takes no new files, not even from root.
      {{"--frames", "1-3", "-o", "/proc/tavrin-moon.#.png"},
       {},
       "cannot write '/proc/tavrin-moon.1.png': folder '/proc' is not writable ("},
      {{"--test-plate", "/proc/tavrin-plate.exr", "--size", "64x36"},
       {},
       "folder '/proc' is not writable ("},
      // A disk that fills up while the frame is written.
      {{"--size", "256x144", "-o", "@moon.exr"}, {.fileSize = 2048}, "moon.exr': File too large"},
      {{"--size", "256x144", "--set", "output=Transparent layer", "-o", "@moon.png"},
       {.fileSize = 512},
       "moon.png': File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    const ToolRun run = runTool(inFolder(folder, c.arguments), c.limits);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.starts_with("tavrin-render: ")) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tavrin::test
