// The sky options: --at and --site set the sky controls, --sky-report prints the plug-in's sky
// frame by frame, and the sky renders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) found.push_back(line);
  return found;
}

TEST(Sky, ReportsEachFramesSkyFromThePlugin) {
  const ToolRun run =
      runTool({"--at", "2024-04-08T18:17Z", "--site", "25.29,-104.12,1000", "--sky-report",
               "--frames", "0-2", "--fps", "1", "--set", "skyTimeScale=60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> reports = lines(run.out);
  ASSERT_EQ(reports.size(), 3u) << run.out;
  EXPECT_NE(reports[0].find("\"utc\":\"2024-04-08T18:17:00.000Z\""), std::string::npos)
      << reports[0];
  EXPECT_NE(reports[2].find("\"utc\":\"2024-04-08T18:19:00.000Z\""), std::string::npos)
      << reports[2];
  EXPECT_NE(reports[0].find("\"event\":2"), std::string::npos) << reports[0];
}

TEST(Sky, SaysWhatIsWrongWithTheTimeOrTheSite) {
  const ToolRun time = runTool({"--at", "at dusk", "--sky-report"});
  EXPECT_EQ(time.exitCode, 1);
  EXPECT_NE(time.err.find("skyTime"), std::string::npos) << time.err;
  EXPECT_NE(time.err.find("2024-10-17T21:40:00Z"), std::string::npos) << time.err;
  for (const char* site : {"25.29", "1,2,3,4", "north,west"}) {
    const ToolRun run = runTool({"--at", "2024-04-08T18:17Z", "--site", site, "--sky-report"});
    EXPECT_EQ(run.exitCode, 2) << site;
    EXPECT_NE(run.err.find("--site"), std::string::npos) << run.err;
  }
  const ToolRun both = runTool({"--sky-report", "-o", "x.png"});
  EXPECT_EQ(both.exitCode, 2);
}

TEST(Sky, TotalityRendersAsASolarEclipse) {
  TempFolder folder;
  const auto file = folder / "totality.exr";
  const ToolRun run = runTool({"--at", "2024-04-08T18:17Z", "--site", "25.29,-104.12,1000",
                               "--frames", "0", "--size", "96x54", "--set", "verticalFov=1.2",
                               "--set", "centerY=0.5", "-o", file.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The Moon's disc is black in front of the Sun; the corona glows beside it.
  const cli::FloatImage image = frame(file);
  EXPECT_LT(luminance(image, 48, 27), 0.01);
  EXPECT_GT(luminance(image, 48 + 24, 27), luminance(image, 48, 27));
}

// The separate runs of photosphere along the limb: pixels far brighter than any corona,
// grouped by their position angle around the frame's centre (the Moon's), apart from one
// another by at least `gap` degrees.
int beadsIn(const cli::FloatImage& image, double gap) {
  std::vector<double> angles;
  const double cx = image.size().width / 2.0;
  const double cy = image.size().height / 2.0;
  for (int y = 0; y < image.size().height; ++y) {
    for (int x = 0; x < image.size().width; ++x) {
      if (luminance(image, x, y) > 1000) {
        angles.push_back(std::atan2(cy - y - 0.5, x + 0.5 - cx) * 180 / std::numbers::pi);
      }
    }
  }
  if (angles.empty()) return 0;
  std::ranges::sort(angles);
  int runs = 1;
  for (std::size_t i = 1; i < angles.size(); ++i) runs += angles[i] - angles[i - 1] > gap;
  // The last run may continue through ±180° into the first.
  if (runs > 1 && angles.front() + 360 - angles.back() <= gap) --runs;
  return runs;
}

TEST(Sky, BailysBeadsShineThroughTheLimbsValleysInThePhysicalModel) {
  // 2024-04-08 from the demo's site in the path of totality, a degree across, at true relief:
  // seconds before second contact (about 18:15:21 with the limb's profile) the photosphere
  // shows in several valleys of the limb at once, each bead a thousand times brighter than
  // the corona; none once totality has begun; none ever on the standard model's smooth disc.
  struct Case {
    const char* time;
    int fewest;  // beads in the physical model
    int most;
  };
  const Case cases[] = {{"2024-04-08T18:15:16Z", 3, 100},
                        {"2024-04-08T18:15:18Z", 3, 100},
                        {"2024-04-08T18:15:24Z", 0, 0}};
  TempFolder folder;
  for (const Case& c : cases) {
    for (const int model : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.time << ", model " << model);
      const auto file = folder / "beads.exr";
      const ToolRun run = runTool({"--at",     c.time,
                                   "--site",   "25.29,-104.12,1000",
                                   "--frames", "0",
                                   "--size",   "480x480",
                                   "--set",    "verticalFov=1",
                                   "--set",    "centerY=0.5",
                                   "--set",    "relief=1",
                                   "--set",    "renderModel=" + std::to_string(model),
                                   "--set",    "encoding=0",
                                   "-o",       file.string()});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const int beads = beadsIn(frame(file), 1.0);
      EXPECT_GE(beads, model == 1 ? c.fewest : 0);
      EXPECT_LE(beads, model == 1 ? c.most : 0);
    }
  }
}

TEST(Sky, AFrameSheetHoldsEveryFrameLabelledWithItsTime) {
  TempFolder folder;
  const auto sheet = folder / "lunation.png";
  const ToolRun run =
      runTool({"--at", "2024-04-10T13:45Z", "--frames", "0-3", "--fps", "1", "--set",
               "skyTimeScale=172800", "--size", "32x32", "--frame-sheet", sheet.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const cli::FloatImage image = frame(sheet);
  // Two by two tiles of 32 pixels with their labels.
  EXPECT_GT(image.size().width, 2 * 32);
  EXPECT_GT(image.size().height, 2 * 32);
}

}  // namespace
}  // namespace tavrin::test
