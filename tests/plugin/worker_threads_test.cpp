// The plug-in's worker threads, seen from the host's process: they outlive a render, serve the
// renders of every instance, and are gone once the host unloads the plug-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ofx_core.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

// The system ids of the threads of this process.
std::set<std::string> processThreads() {
  std::set<std::string> threads;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    threads.insert(entry.path().filename().string());
  }
  return threads;
}

TEST(WorkerThreads, RendersOfAnotherInstanceReuseThemAndUnloadJoinsThem) {
  const std::set<std::string> before = processThreads();
  std::set<std::string> afterFirst;
  {
    const RenderScene first;
    first.set("softness", 3);  // three parallel passes per band
    ASSERT_EQ(first.render(0), kOfxStatOK);
    afterFirst = processThreads();
    // The host's thread and at most fifteen workers.
    EXPECT_GT(afterFirst.size(), 1U);
    EXPECT_LE(afterFirst.size(), before.size() + 15);

    const RenderScene second;
    second.set("softness", 3);
    second.set("rotationSpeed", 30);
    for (const double time : {0.0, 1.0, 2.0}) {
      ASSERT_EQ(second.render(time), kOfxStatOK);
      EXPECT_EQ(processThreads(), afterFirst) << "time " << time;
    }
    ASSERT_EQ(first.plugin().unload(), kOfxStatOK);
  }
  // Only the host's thread is left.
  EXPECT_EQ(processThreads().size(), 1U);

  // The next render starts them again.
  const RenderScene again;
  EXPECT_EQ(again.render(0), kOfxStatOK);
  EXPECT_GT(processThreads().size(), 1U);
}

}  // namespace
}  // namespace tavrin::test
