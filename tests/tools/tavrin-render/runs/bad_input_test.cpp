// Every bad input is refused with one clear line on standard error, the usage exit status (the
// plug-in's own failures: status 1), and no file written.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tavrin-render/images.h"
#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

// The inputs the cases refer to, made in a folder of their own.
void makeInputs(const TempFolder& folder) {
  // Plates 1 and 3 are 64x36 and plate 2 is 48x36, so a run over frames 1-3 starts on a good plate
  // and meets the odd size only at its second frame.
  cli::writeImage(folder / "plate.1.png", cli::FloatImage({64, 36}, {0.2f, 0.2f, 0.3f, 1}));
  cli::writeImage(folder / "plate.2.png", cli::FloatImage({48, 36}, {0.2f, 0.2f, 0.3f, 1}));
  cli::writeImage(folder / "plate.3.png", cli::FloatImage({64, 36}, {0.2f, 0.2f, 0.3f, 1}));
  const cli::FloatImage flat({64, 36}, {0.2f, 0.2f, 0.3f, 1});
  // Both files hold the same pixels and differ only in the pixel aspect their headers give, so a
  // refusal of the pair can come only from comparing headers, not sizes.
  cli::writeImage(folder / "squeezed.1.exr", flat);
  cli::writeImage(folder / "squeezed.2.exr", flat, {.pixelAspect = 2});
  // An aspect of 40 lies outside the accepted 0.1 to 10, so this one still is refused without a
  // second frame to compare it with.
  cli::writeImage(folder / "stretched.exr", flat, {.pixelAspect = 40});
  // The name ends in .png but the content is plain text, so the refusal has to come from reading
  // the file rather than from its extension.
  std::ofstream(folder / "damaged.png") << "not an image";
  // Nothing ever writes to this FIFO. A plain open for reading would block, so if the tool opened
  // it before checking its type, the test would hang instead of failing.
  mkfifo((folder / "fifo.png").c_str(), 0644);
  // The link sits in the folder but leads to a device, so the type check has to follow links. It
  // also serves as an output name, where a write would seem to succeed and the frame would be
  // lost.
  std::filesystem::create_symlink("/dev/null", folder / "device.png");
}

// Each row is one command line, run in a folder of its own. A leading @ marks a file of that
// folder, and inFolder turns it into a real path before the tool starts.
TEST(BadInput, IsOneMessageWithItsStatusAndNoFile) {
  // Some rows sit just past a limit. 16384x16384 is exactly the 268435456 pixels --size allows, so
  // that row reaches the contact sheet's own check, while 20000x20000 makes 400000000 and stops at
  // --size. With skyTimeScale 100000 at 1 frame per second, frame 1 lies 100000 seconds, nearly 28
  // hours, after 23:00 on the last day of 2150, so frame 0 is still in range and frame 1 is not.
  const struct {
    std::vector<std::string> arguments;
    // A fragment, looked for anywhere in the error text. It leaves out the folder's path, which
    // the row cannot know: "plate.2.png' is 48x36 but '" begins after one path and stops before
    // the next.
    std::string message;
    // 2 in every row here, since these are all usage errors. Status 1 belongs to the damaged
    // bundle test below.
    int exitCode;
  } cases[] = {
      {{"--set", "phse=0.3", "-o", "@out.png"},
       "--set 'phse=0.3': no control 'phse' (did you mean 'phase'?)",
       2},
      {{"--look", "Blod Moon", "-o", "@out.png"},
       "'Blod Moon' is not a look (did you mean 'Blood Moon \u2014 totality'?)",
       2},
      {{"--look", "16", "-o", "@out.png"}, "--look: '16' is out of range (0 to 15)", 2},
      {{"--set", "phase=half", "-o", "@out.png"}, "--set phase: 'half' is not a number", 2},
      {{"--set", "phase=1.5", "-o", "@out.png"}, "--set phase: '1.5' is out of range (0 to 1)", 2},
      {{"--set", "output=Transparent", "-o", "@out.png"}, "did you mean 'Transparent layer'?", 2},
      {{"--key", "phase@soon=1", "-o", "@out.png"}, "'soon' is not a number", 2},
      {{"--size", "160by90", "-o", "@out.png"}, "--size: '160by90' is not a size", 2},
      {{"--source", "@missing.png", "-o", "@out.png"}, "--source: cannot read", 2},
      {{"--source", "@damaged.png", "-o", "@out.png"}, "damaged.png': not a PNG image", 2},
      {{"--source", "@plate.#.png", "--frames", "1-3", "-o", "@out.#.png"},
       "plate.2.png' is 48x36 but '",
       2},
      {{"--source", "@squeezed.#.exr", "--frames", "1-2", "-o", "@out.#.png"},
       "squeezed.2.exr' has pixel aspect ratio 2 but '",
       2},
      {{"--source", "@stretched.exr", "-o", "@out.png"},
       "stretched.exr': pixel aspect ratio 40 is outside 0.1 \u2026 10",
       2},
      {{"--frames", "9-2", "-o", "@out.#.png"}, "frame range '9-2': empty", 2},
      {{"--frames", "1-2", "-o", "@out.png"}, "names one file for 2 frames", 2},
      {{"-o", "@no-such-folder/out.png"}, "no-such-folder' does not exist", 2},
      {{"-o", "@out.tiff"}, "unsupported image format (use .exr or .png)", 2},
      {{"--lok", "2", "-o", "@out.png"}, "unknown option '--lok' (did you mean '--look'?)", 2},
      {{}, "nothing to do", 2},
      // Nothing is read but regular files, and no size is taken on trust.
      {{"--source", "@fifo.png", "-o", "@out.png"}, "fifo.png': not a regular file", 2},
      {{"--holdout", "@device.png", "--size", "64x36", "-o", "@out.png"},
       "device.png': not a regular file",
       2},
      {{"-o", "@device.png"}, "device.png': not a regular file", 2},
      {{"--size", "20000x20000", "-o", "@out.exr"},
       "--size: '20000x20000' is too large (at most 268435456 pixels",
       2},
      {{"--contact-sheet", "@sheet.png", "--size", "16384x16384"},
       "--contact-sheet: a sheet of 16 looks at 16384x16384",
       2},
      // Times the plug-in cannot render, and frame rates that make no sense.
      {{"--frames", "1000000001", "-o", "@out.png"},
       "frame 1000000001 is beyond the plug-in's time range",
       2},
      {{"--frames", "-1000000001--1000000000", "-o", "@out.#.png"},
       "frame -1000000001 is beyond",
       2},
      {{"--fps", "0.5", "--frames", "600000000", "-o", "@out.png"}, "frame 600000000 is beyond", 2},
      {{"--fps", "1e-300", "-o", "@out.png"}, "frame 1 is beyond", 2},
      {{"--fps", "0", "-o", "@out.png"}, "--fps: '0' is out of range (above 0, at most 1000)", 2},
      {{"--fps", "-24", "-o", "@out.png"}, "--fps: '-24' is out of range", 2},
      {{"--fps", "1001", "-o", "@out.png"}, "--fps: '1001' is out of range", 2},
      {{"--fps", "inf", "-o", "@out.png"}, "--fps: 'inf' is not a finite number", 2},
      {{"--fps", "nan", "-o", "@out.png"}, "--fps: 'nan' is not a finite number", 2},
      // Sky values that go wrong at a later frame are found before the first frame renders.
      {{"--at", "2024-01-01T00:00Z", "--key", "skyTime@1=2024-01-01T00:00Z", "--key",
        "skyTime@5=garbage", "--frames", "1-5", "--size", "32x18", "-o", "@out.#.png"},
       "frame 5: skyTime 'garbage' cannot be read: expected a UTC date and time",
       2},
      {{"--key", "skyTime@1=2024-01-01T00:00Z", "--key", "skyTime@3=soon", "--frames", "1-3",
        "--sky-report"},
       "frame 3: skyTime 'soon' cannot be read",
       2},
      {{"--at", "2024-01-01T00:00Z", "--key", "skyMode@1=0", "--key", "skyMode@4=1", "--key",
        "skyTime@1=never", "--frames", "1-4", "--size", "96x24", "--frame-sheet", "@sheet.png"},
       "frame 4: skyTime 'never' cannot be read",
       2},
      {{"--at", "2150-12-31T23:00Z", "--set", "skyTimeScale=100000", "--frames", "0-5", "--fps",
        "1", "--size", "32x18", "-o", "@out.#.png"},
       "frame 1: skyTime '2150-12-31T23:00Z' with skyTimeScale 100000 puts the frame outside the "
       "years 1800 to 2150",
       2},
      {{"--at", "1799-12-31T23:59Z", "-o", "@out.png"},
       "frame 0: skyTime '1799-12-31T23:59Z' with skyTimeScale 1 puts the frame outside",
       2},
      {{"--at", "2024-02-30T12:00Z", "-o", "@out.png"},
       "--at '2024-02-30T12:00Z': expected a UTC date and time",
       2},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    makeInputs(folder);
    // Taken after the inputs are made, so the comparison at the end sees only what the tool itself
    // added or removed.
    const std::vector<std::string> before = folder.entries();
    SCOPED_TRACE(c.message);
    const ToolRun run = runTool(inFolder(folder, c.arguments));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("tavrin-render: ")) << run.err;
    // Together with the prefix check this holds the tool to one line: a usage text after the
    // message, or a second error, would add a newline and fail.
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    // Comparing the whole listing catches leftovers under any name, not just the output asked for.
    // In the plate.#.png row, an out.1.png written before plate 2 was checked would show up here.
    EXPECT_EQ(folder.entries(), before);
  }
}

// A bundle whose maps are damaged: the tool says what the plug-in found, not just its status.
TEST(BadInput, ADamagedBundleSaysWhatThePluginFound) {
  const struct {
    // The rows give the length explicitly because the data holds zero bytes. Built from the
    // literal alone, the string would end at the first zero and keep a single byte.
    std::string heights;  // the bytes of moon-height.bin
    std::string message;
  } cases[] = {
      {std::string("\x01\0\0\0\x01\0\0\0", 8),
       "creating an instance failed: Invalid elevation size"},
      {std::string("\x04\0\0\0\x02\0\0\0\0\0", 10),
       "creating an instance failed: Incomplete elevation map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    const std::filesystem::path bundle = folder / "Tavrin.ofx.bundle";
    // The damage is done to a copy, so the built bundle stays whole for the other tests. The copy
    // has to be recursive to bring along the nested Contents folder.
    std::filesystem::copy(TAVRIN_BUNDLE, bundle, std::filesystem::copy_options::recursive);
    // Opening the stream truncates the file, so these few bytes replace the whole map. The
    // temporary stream closes at the end of the statement, which puts the bytes on disk before the
    // tool starts.
    std::ofstream(bundle / "Contents" / "Resources" / "moon-height.bin", std::ios::binary)
        << c.heights;
    const ToolRun run = runTool({"--plugin", bundle.string(), "-o", (folder / "out.png").string()});
    // The command line is valid, and the failure comes from the plug-in while its instance is
    // created, hence 1 and not the usage status.
    EXPECT_EQ(run.exitCode, 1);
    // The message contains no path, so the whole error output can be compared exactly, prefix and
    // newline included.
    EXPECT_EQ(run.err, "tavrin-render: " + c.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
  }
}

}  // namespace
}  // namespace tavrin::test
