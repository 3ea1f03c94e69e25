// The sky options: --at and --site set the sky controls, --sky-report prints the plug-in's sky
// frame by frame, and the sky renders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tavrin-render/contact_sheet.h"
#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

// Gives the tool a time and a place, then checks the sky it reports as text or the frames it
// renders. lines splits standard output so that a frame's report can be picked by its index; a
// newline at the end adds no empty entry, and empty text gives an empty list. Rendered frames and
// the sheet go to a temporary folder and are read back as images.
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
  // Asserted because the checks below index the list up to 2.
  ASSERT_EQ(reports.size(), 3u) << run.out;
  EXPECT_NE(reports[0].find("\"utc\":\"2024-04-08T18:17:00.000Z\""), std::string::npos)
      << reports[0];
  // At 1 frame per second and a time scale of 60, each frame is a minute of sky, so frame 2 is at
  // 18:19.
  EXPECT_NE(reports[2].find("\"utc\":\"2024-04-08T18:19:00.000Z\""), std::string::npos)
      << reports[2];
  EXPECT_NE(reports[0].find("\"event\":2"), std::string::npos) << reports[0];
}

TEST(Sky, ReportsInstantsThatExistToTheMillisecond) {
  const ToolRun day = runTool({"--at", "2024-01-01T00:00Z", "--frames", "0-1439", "--fps", "1",
                               "--set", "skyTimeScale=60", "--sky-report"});
  ASSERT_EQ(day.exitCode, 0) << day.err;
  const std::vector<std::string> reports = lines(day.out);
  ASSERT_EQ(reports.size(), 1440u);
  for (int m = 0; m < 1440; ++m) {
    char utc[48];
    std::snprintf(utc, sizeof utc, "\"utc\":\"2024-01-01T%02d:%02d:00.000Z\"", m / 60, m % 60);
    EXPECT_NE(reports[static_cast<std::size_t>(m)].find(utc), std::string::npos)
        << reports[static_cast<std::size_t>(m)];
  }
  // Without --frames, --at's instant is the one frame's, carried whole into the next day.
  const struct {
    const char* at;
    const char* utc;
  } cases[] = {{"2024-01-01T00:00+14:00", "2023-12-31T10:00:00.000Z"},
               {"2024-02-29T23:59:59.9997Z", "2024-03-01T00:00:00.000Z"},
               {"2024-04-08T18:17Z", "2024-04-08T18:17:00.000Z"}};
  for (const auto& c : cases) {
    const ToolRun run = runTool({"--at", c.at, "--sky-report"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(lines(run.out).size(), 1u) << run.out;
    EXPECT_NE(run.out.find("\"utc\":\"" + std::string(c.utc) + "\""), std::string::npos) << run.out;
  }
}

TEST(Sky, SaysWhatIsWrongWithTheTimeOrTheSite) {
  const ToolRun time = runTool({"--at", "at dusk", "--sky-report"});
  EXPECT_EQ(time.exitCode, 2);
  EXPECT_NE(time.err.find("--at 'at dusk'"), std::string::npos) << time.err;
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
  // The comparison is 24 columns right of the middle, off the black disc.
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
  // A scale of 172800 is two days per second, so the four frames show days 0, 2, 4 and 6 after the
  // given time.
  const ToolRun run =
      runTool({"--at", "2024-04-10T13:45Z", "--frames", "0-3", "--fps", "1", "--set",
               "skyTimeScale=172800", "--size", "32x32", "--frame-sheet", sheet.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const cli::FloatImage image = frame(sheet);
  // Two by two tiles of 32 pixels with their labels.
  EXPECT_GT(image.size().width, 2 * 32);
  // Strictly more than two tiles, since the labels need room of their own.
  EXPECT_GT(image.size().height, 2 * 32);
}

// Each tile's label is its minute, or its number where the frame is in manual mode: the sheet
// is the one the tool's own sheet maker draws from the frames rendered alone, with those labels.
TEST(Sky, AFrameSheetLabelsEachFrameWithItsMinute) {
  const struct {
    std::vector<std::string> keys;
    std::vector<std::string> labels;
  } cases[] = {
      {{}, {"2024-01-01 00:00", "2024-01-01 00:01", "2024-01-01 00:02", "2024-01-01 00:03"}},
      {{"--key", "skyMode@0=0", "--key", "skyMode@3=1"},
       {"frame 0", "frame 1", "frame 2", "2024-01-01 00:03"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.labels.front());
    TempFolder folder;
    const std::vector<std::string> common =
        with({"--at", "2024-01-01T00:00Z", "--frames", "0-3", "--fps", "1", "--set",
              "skyTimeScale=60", "--size", "96x24"},
             c.keys);
    const ToolRun sheet = runTool(with(common, {"--frame-sheet", (folder / "sheet.exr").string()}));
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
    const ToolRun frames = runTool(with(common, {"-o", (folder / "tile.#.exr").string()}));
    ASSERT_EQ(frames.exitCode, 0) << frames.err;
    std::vector<cli::LabelledTile> tiles;
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      tiles.push_back({frame(folder / ("tile." + std::to_string(i) + ".exr")), c.labels[i]});
    }
    const cli::FloatImage expected = cli::contactSheet(tiles);
    const cli::FloatImage written = frame(folder / "sheet.exr");
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(std::ranges::equal(written.samples(), expected.samples()));
  }
}

}  // namespace
}  // namespace tavrin::test
