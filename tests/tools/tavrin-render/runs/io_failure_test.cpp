// A file that cannot be written is an I/O failure (status 3), found before rendering where it
// can be, and leaves nothing behind.

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// A grey EXR plate of 16384 × 16384 pixels, one value throughout: a small file, a 4 GiB frame.
void writeHugePlate(const std::filesystem::path& file) {
  constexpr int kSide = 16384;
  Imf::Header header(kSide, kSide);
  header.compression() = Imf::RLE_COMPRESSION;
  header.channels().insert("Y", Imf::Channel(Imf::HALF));
  std::vector<Imath::half> row(kSide, Imath::half(0.25f));
  Imf::FrameBuffer frame;
  // A y stride of 0: every row from the same one.
  frame.insert("Y",
               Imf::Slice(Imf::HALF, reinterpret_cast<char*>(row.data()), sizeof(Imath::half), 0));
  Imf::OutputFile output(file.c_str(), header);
  output.setFrameBuffer(frame);
  output.writePixels(kSide);
}

// Running out of memory for a frame says how large it is and is an I/O failure, one line.
TEST(IoFailure, AFrameLargerThanTheMemoryIsStatusThreeAndSaysItsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer maps terabytes of shadow memory, beyond any address-space limit";
#endif
  TempFolder plates;
  writeHugePlate(plates / "plate.exr");
  const std::string needs =
      "16384x16384 needs 4294967296 bytes (4.0 GiB), more memory than is available";
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--size", "16384x16384", "-o", "@moon.exr"}, "tavrin-render: the frame " + needs},
      {{"--size", "16384x16384", "-o", "@moon.png"}, "tavrin-render: the frame " + needs},
      {{"--source", (plates / "plate.exr").string(), "-o", "@comp.png"},
       "tavrin-render: --source: cannot read '" + (plates / "plate.exr").string() +
           "': its data window " + needs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    const ToolRun run =
        runTool(inFolder(folder, c.arguments), {.addressSpace = std::uint64_t{2} << 30});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(c.message + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;  // nothing from a codec
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tavrin::test
