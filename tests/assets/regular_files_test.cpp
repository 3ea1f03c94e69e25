// The maps are read only from regular files: a FIFO, folder or device under either name is
// refused at once with the loader's message, never read or waited on.
#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "assets/assets.h"
#include "assets/fixture_files.h"

namespace tavrin {
namespace {

using test::Bytes;
using test::TempFolder;

// What stands at the map's path. The two link kinds are symbolic links, and regularLink is the one
// kind that must load.
enum class Kind { fifo, folder, deviceLink, regularLink };

// The path must not exist yet, and regularContents matters for regularLink alone. A failed
// ASSERT_EQ leaves this function but not the calling test.
void make(const std::filesystem::path& path, Kind kind, const Bytes& regularContents) {
  switch (kind) {
    case Kind::fifo:
#ifndef _WIN32
      // Nothing opens the FIFO for writing, so an ordinary open for reading would block.
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
#endif
      break;
    case Kind::folder:
      std::filesystem::create_directory(path);
      break;
    case Kind::deviceLink:
      // /dev/zero never reaches an end, so reading it to the end would not finish.
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case Kind::regularLink: {
      // The target lies beside the link under a longer name, so the loader meets the data just
      // through the link.
      const std::filesystem::path target = path.string() + ".target";
      test::writeFile(target, regularContents);
      std::filesystem::create_symlink(target, path);
      break;
    }
  }
}

// A reader stuck opening or reading a FIFO goes on once a writer has come and gone.
void releaseFifo([[maybe_unused]] const std::filesystem::path& path) {
#ifndef _WIN32
  // Without O_NONBLOCK this open would itself wait for a reader. With it, the open fails when
  // there is none, and nothing needs closing.
  const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
#endif
}

std::string loadError(const TempFolder& folder, bool& hasElevation) {
  try {
    // hasElevation is set only if loading succeeds; after an exception it keeps the caller's
    // value.
    hasElevation = loadAssets(folder.path().string())->hasElevation;
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(RegularFiles, OtherFilesAreRefusedWithoutWaiting) {
  const Bytes albedo = test::encodePng(4, 2, 3, Bytes(24, 90));
  const Bytes elevation = test::heightFile(4, 2, std::vector<float>(8, 1.0f));
  struct Case {
    const char* name;
    const char* file;
    Kind kind;
    const char* message;
  };
  std::vector<Case> cases = {
      {"folder as the albedo map", "moon-albedo.jpg", Kind::folder, "Invalid lunar texture"},
      {"folder as moon-height.bin", "moon-height.bin", Kind::folder, "Invalid elevation size"},
  };
#ifndef _WIN32
  // FIFOs and devices are POSIX's; links on Windows need a privilege most users lack.
  cases.insert(cases.end(), {
      {"FIFO as the albedo map", "moon-albedo.jpg", Kind::fifo, "Invalid lunar texture"},
      {"/dev/zero as the albedo map", "moon-albedo.jpg", Kind::deviceLink,
       "Invalid lunar texture"},
      {"link to a regular albedo map", "moon-albedo.jpg", Kind::regularLink, ""},
      {"FIFO as moon-height.bin", "moon-height.bin", Kind::fifo, "Invalid elevation size"},
      {"/dev/zero as moon-height.bin", "moon-height.bin", Kind::deviceLink,
       "Invalid elevation size"},
      {"link to a regular moon-height.bin", "moon-height.bin", Kind::regularLink, ""},
  });
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    const std::string name = c.file;
    const bool isAlbedo = name == "moon-albedo.jpg";
    // An elevation case needs a good albedo beside it, or the albedo's message would come first.
    if (!isAlbedo) test::writeFile(folder / "moon-albedo.jpg", albedo);
    make(folder / name, c.kind, isAlbedo ? albedo : elevation);

    bool hasElevation = false;
    // Loading runs on its own thread so the test can notice that it hangs. The lambda refers to
    // folder and hasElevation, which are declared earlier and so outlive the future.
    auto load = std::async(std::launch::async, [&] { return loadError(folder, hasElevation); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "still loading after 10 s";
      // A future from std::async waits for its thread, in get() and in its destructor, so a load
      // stuck on the FIFO has to be let go first.
      if (c.kind == Kind::fifo) releaseFifo(folder / name);
    }
    // get() also makes the thread's write to hasElevation visible, so the flag may be read only
    // after it.
    EXPECT_EQ(load.get(), c.message);
    if (c.kind == Kind::regularLink) {
      EXPECT_EQ(hasElevation, !isAlbedo);
    }
  }
}

}  // namespace
}  // namespace tavrin
