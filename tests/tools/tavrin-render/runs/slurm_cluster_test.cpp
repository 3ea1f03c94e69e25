// Submissions to a real Slurm cluster started for the test: the frames of an array job are the
// frames of a local run, arguments reach the tasks unchanged, a failed chunk is named with its
// exit code and a second submission renders only what is missing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"
#include "tools/tavrin-render/runs/test_cluster.h"

namespace tavrin::test {
namespace {

// Each test brings up its own TestCluster, or skips with the reason that gives, and points the
// tool at it through SLURM_CONF. Results are judged from the outside: exit codes, phrases in the
// two output streams, the frames on disk and what squeue lists. Setting the partition DOWN with
// scontrol holds a job in the queue, so that a test can act between its submission and its start.
bool sameSamples(const std::filesystem::path& a, const std::filesystem::path& b) {
  const cli::FloatImage first = frame(a);
  const cli::FloatImage second = frame(b);
  // The sizes are compared first, so memcmp reads two buffers of equal length. It compares bits,
  // not values: a difference in a sample's last bit counts.
  return first.width() == second.width() && first.height() == second.height() &&
         std::memcmp(first.samples().data(), second.samples().data(),
                     first.samples().size_bytes()) == 0;
}

std::string frameName(const std::filesystem::path& folder, int frame) {
  char name[32];
  // Frame 7 becomes moon.0007.exr, the name that the pattern moon.####.exr gives it in the runs
  // below.
  std::snprintf(name, sizeof name, "moon.%04d.exr", frame);
  return (folder / name).string();
}

// Small frames, so that the two processors of a CI machine render the range quickly.
const std::vector<std::string> kShot{
    "--size",   "320x180", "--look", "Blood Moon \u2014 totality", "--set", "diameter=0.5",
    "--frames", "1-12",    "--quiet"};

TEST(SlurmCluster, ChunksRenderTheFramesOfALocalRunWhateverTheNames) {
  const TestCluster cluster;
  if (!cluster.skipReason().empty()) GTEST_SKIP() << cluster.skipReason();
  TempFolder folder;
  // Every character a shell would act on, in the output folder and the plug-in's path.
  const std::filesystem::path shot = folder / "sh 010 it's $HOME; \"take\" `2` & (a|b)";
  const std::filesystem::path plugins = folder / "#1 plug-ins; $PATH 'x'";
  std::filesystem::create_directories(shot);
  std::filesystem::create_directories(plugins);
  // The link gives the built bundle an awkward path without copying it.
  std::filesystem::create_directory_symlink(TAVRIN_BUNDLE, plugins / "Tavrin.ofx.bundle");

  const ToolRun local = runTool(with(kShot, {"-o", (folder / "moon.####.exr").string()}));
  ASSERT_EQ(local.exitCode, 0) << local.err;
  // With --wait the tool returns only after the tasks have ended, so the frames can be compared
  // straight away.
  const ToolRun farm = runTool(
      with(kShot, {"--plugin", (plugins / "Tavrin.ofx.bundle").string(), "--submit", "slurm",
                   "--chunks", "4", "--wait", "-o", (shot / "moon.####.exr").string()}),
      {}, cluster.environment());
  ASSERT_EQ(farm.exitCode, 0) << farm.out << farm.err;
  EXPECT_NE(farm.out.find("submitted job "), std::string::npos) << farm.out;
  for (int chunk = 1; chunk <= 4; ++chunk) {
    EXPECT_NE(farm.out.find("chunk " + std::to_string(chunk) + " done"), std::string::npos)
        << farm.out;
  }
  EXPECT_NE(farm.out.find("all 12 frames written"), std::string::npos) << farm.out;
  for (int f = 1; f <= 12; ++f) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(sameSamples(frameName(folder.path(), f), frameName(shot, f)));
  }
  // The batch script is left beside the frames, under the output pattern's name with .sbatch for
  // its extension.
  const std::string script = fileText(shot / "moon.####.sbatch");
  EXPECT_NE(script.find("#SBATCH --array=1-4\n"), std::string::npos) << script;
  // All four tasks share this one command line, so it holds auto/4 and not a chunk's number.
  EXPECT_NE(script.find("'--chunk' 'auto/4'"), std::string::npos) << script;
  // These options concern the submission alone; a task that was given --submit would submit again
  // instead of rendering.
  for (const char* own : {"'--submit'", "'--chunks'", "'--wait'"})
    EXPECT_EQ(script.find(own), std::string::npos) << own;
}

TEST(SlurmCluster, NoWaitOutlastsItsBound) {
  const TestCluster cluster;
  if (!cluster.skipReason().empty()) GTEST_SKIP() << cluster.skipReason();
  TempFolder folder;
  // There is no --wait here: the first run has to fail at the submission itself, and the second
  // adds the wait.
  const std::vector<std::string> submit = with(
      kShot, {"--submit", "slurm", "--chunks", "2", "-o", (folder / "moon.####.exr").string()});
  const ToolRun unreachable =
      runTool(submit, {}, {"SLURM_CONF=" + cluster.unreachableConfiguration().string()});
  // Exit code 3 means that nothing was submitted; the 4 further down means that a job was accepted
  // but did not finish well in time.
  EXPECT_EQ(unreachable.exitCode, 3) << unreachable.out << unreachable.err;
  EXPECT_NE(unreachable.err.find("cannot submit"), std::string::npos) << unreachable.err;
  EXPECT_NE(unreachable.err.find("Unable to contact slurm controller"), std::string::npos)
      << unreachable.err;

  // A job that cannot start: the wait ends at its limit, the job stays queued.
  ASSERT_EQ(cluster.slurm({"scontrol", "update", "PartitionName=test", "State=DOWN"}).status, 0);
  // The limit 0:05 is minutes and seconds, so the wait lasts five seconds.
  const ToolRun waited =
      runTool(with(submit, {"--wait", "--wait-limit", "0:05"}), {}, cluster.environment());
  EXPECT_EQ(waited.exitCode, 4) << waited.out << waited.err;
  EXPECT_NE(waited.err.find("has not ended within --wait-limit; it goes on"), std::string::npos)
      << waited.err;
  // The -h option drops the header line, so any output at all is a job still in the queue.
  EXPECT_FALSE(cluster.slurm({"squeue", "-h"}).out.empty());
}

TEST(SlurmCluster, AFailedChunkIsNamedAndASecondSubmissionRendersOnlyWhatIsMissing) {
  const TestCluster cluster;
  if (!cluster.skipReason().empty()) GTEST_SKIP() << cluster.skipReason();
  TempFolder folder;
  const std::vector<std::string> submit = with(
      kShot,
      {"--submit", "slurm", "--chunks", "4", "--wait", "-o", (folder / "moon.####.exr").string()});
  // The tasks wait in a partition that is down while a folder takes frame 11's name.
  ASSERT_EQ(cluster.slurm({"scontrol", "update", "PartitionName=test", "State=DOWN"}).status, 0);
  // The tool runs beside the test here: with --wait it cannot return while the partition is down,
  // and the test still has to bring the partition up.
  ToolProcess first(submit, {}, cluster.environment());
  ASSERT_TRUE(awaitUntil(
      [&] {
        return !cluster.slurm({"squeue", "-h"}).out.empty();
      },
      60s))
      << "nothing submitted";
  // A file cannot be renamed over a folder, so frame 11 cannot be put in place. This must happen
  // before the partition comes up, or the task might already have written the frame.
  std::filesystem::create_directories(frameName(folder.path(), 11) + "/in the way");
  ASSERT_EQ(cluster.slurm({"scontrol", "update", "PartitionName=test", "State=UP"}).status, 0);
  const ToolRun failed = first.wait();
  EXPECT_EQ(failed.exitCode, 4) << failed.out << failed.err;
  // Twelve frames in four chunks make three each, so frame 11 belongs to chunk 4, which covers 10
  // to 12.
  EXPECT_NE(failed.out.find("chunk 4 failed: FAILED, exit code 2"), std::string::npos)
      << failed.out;
  // All three frames of chunk 4 are expected to be missing, not just the blocked one.
  EXPECT_NE(failed.err.find("3 of 12 frames are missing"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("failed chunks: 4;"), std::string::npos) << failed.err;

  std::map<int, ino_t> rendered;
  // Frames 1 to 9 are chunks 1 to 3, which succeeded; their inodes show later whether the files
  // were replaced.
  for (int f = 1; f <= 9; ++f) {
    struct stat status {};
    ASSERT_EQ(stat(frameName(folder.path(), f).c_str(), &status), 0) << f;
    rendered[f] = status.st_ino;
  }
  // The obstacle has to go, or chunk 4 would fail again.
  std::filesystem::remove_all(frameName(folder.path(), 11));
  const ToolRun again = runTool(with(submit, {"--skip-existing"}), {}, cluster.environment());
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("all 12 frames written"), std::string::npos) << again.out;
  // Frames renamed into place again would have new inodes.
  for (const auto& [f, inode] : rendered) {
    struct stat status {};
    ASSERT_EQ(stat(frameName(folder.path(), f).c_str(), &status), 0) << f;
    EXPECT_EQ(status.st_ino, inode) << "frame " << f << " was rendered again";
  }
  // A plain existence check would also accept a folder left under frame 11's name.
  for (int f = 10; f <= 12; ++f)
    EXPECT_TRUE(std::filesystem::is_regular_file(frameName(folder.path(), f))) << f;
}

}  // namespace
}  // namespace tavrin::test
