// A farm task's run: its chunk of the range and nothing else, the frames already in place left
// alone, and the farm options refused where they cannot work.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

// Runs the tool on a range of six small frames and judges it by exit status, error text and the
// names left in a temporary folder. Each test adds its options to kSmall through with, which works
// on a copy, so the shared arguments stay as they are. Refused options give status 2 and write
// nothing, while a submission that cannot start gives status 3 with its script already written.
const std::vector<std::string> kSmall{"--size", "64x36", "--frames", "1-6"};

TEST(Farm, AChunkRendersItsPieceAndLeavesFramesInPlaceAlone) {
  TempFolder folder;
  const std::string output = (folder / "moon.#.exr").string();
  const ToolRun second = runTool(with(kSmall, {"--chunk", "2/3", "-o", output}));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Six frames in three chunks make two each, so chunk 2 is frames 3 and 4.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"moon.3.exr", "moon.4.exr"}));
  // The array index of a scheduler names the chunk.
  const ToolRun third = runTool(with(kSmall, {"--chunk", "auto/3", "-o", output}), {},
                                {"SLURM_ARRAY_TASK_ID=3", "TAVRIN_CHUNK=1"});
  ASSERT_EQ(third.exitCode, 0) << third.err;
  // SLURM_ARRAY_TASK_ID=3 wins over TAVRIN_CHUNK=1: frames 5 and 6 are added, where chunk 1 would
  // have added 1 and 2.
  EXPECT_EQ(folder.entries(),
            (std::vector<std::string>{"moon.3.exr", "moon.4.exr", "moon.5.exr", "moon.6.exr"}));

  // A file that is there was renamed into place whole: it is kept as it is, whatever it holds.
  std::ofstream(folder / "moon.1.exr") << "kept";
  // Read before the next run, to compare with what that run leaves in place.
  const std::string fourth = fileText(folder / "moon.4.exr");
  const ToolRun rest = runTool(with(kSmall, {"--skip-existing", "-o", output}));
  ASSERT_EQ(rest.exitCode, 0) << rest.err;
  // Four frames from the two chunks, the text file standing in for frame 1, and frame 2, the one
  // frame this run had to render.
  EXPECT_EQ(folder.entries().size(), 6u);
  EXPECT_EQ(fileText(folder / "moon.1.exr"), "kept");
  EXPECT_EQ(fileText(folder / "moon.4.exr"), fourth);
  EXPECT_NE(fileText(folder / "moon.2.exr").substr(0, 4), "kept");
}

TEST(Farm, RefusesWhatCannotWork) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
    // NAME=value sets a variable. A bare name is for one that must be absent, as in the case where
    // neither is set, even if the test itself runs inside an array job.
    EnvironmentChanges environment;
  } cases[] = {
      {{"--chunk", "5/4"}, "--chunk '5/4': K must be auto or a whole number from 1 to N", {}},
      {{"--chunk", "auto/4"},
       "neither SLURM_ARRAY_TASK_ID nor TAVRIN_CHUNK is set",
       {"SLURM_ARRAY_TASK_ID", "TAVRIN_CHUNK"}},
      {{"--chunk", "auto/4"}, "SLURM_ARRAY_TASK_ID is 'x'", {"SLURM_ARRAY_TASK_ID=x"}},
      {{"--submit", "pbs", "--chunks", "2"}, "--submit 'pbs': expected slurm", {}},
      {{"--submit", "slurm"}, "--submit needs --chunks N", {}},
      {{"--submit", "slurm", "--chunks", "7"},
       "--chunks 7 is more than the 6 frames of --frames",
       {}},
      {{"--submit", "slurm", "--chunks", "2", "--chunk", "1/2"}, "leave --chunk out", {}},
      {{"--submit", "slurm", "--chunks", "2", "--time", "1h"}, "--time '1h': expected minutes", {}},
      {{"--submit", "slurm", "--chunks", "2", "--partition", "a b"},
       "--partition 'a b': expected a partition name",
       {}},
      {{"--submit", "slurm", "--chunks", "2", "--wait-limit", "5"},
       "--wait-limit goes with --wait",
       {}},
      {{"--chunks", "2"}, "go with --submit slurm", {}},
      {{"--wait"}, "go with --submit slurm", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    // Each case gets a valid size, range and output, which leaves the added farm options as the
    // reason for the refusal.
    const ToolRun run =
        runTool(with(with(kSmall, c.arguments), {"-o", (folder / "moon.#.exr").string()}), {},
                c.environment);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The refusal comes before any frame or script is written.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
  }
}

TEST(Farm, SubmittingWithoutSbatchIsStatusThreeAfterTheScriptIsWritten) {
  TempFolder folder;
  // PATH names a folder that is never created, so sbatch is not found even on a machine that has
  // it.
  const ToolRun run = runTool(
      with(kSmall, {"--submit", "slurm", "--chunks", "2", "-o", (folder / "moon.#.exr").string()}),
      {}, {"PATH=" + (folder / "no-programs").string()});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("cannot submit: sbatch is not on PATH"), std::string::npos) << run.err;
  // The script takes the output's name with .sbatch in place of .exr, keeping the #, and it stays
  // after the failed submission.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"moon.#.sbatch"});
}

}  // namespace
}  // namespace tavrin::test
