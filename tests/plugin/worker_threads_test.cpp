// The plug-in's worker threads, seen from the host's process: they outlive a render, serve the
// renders of every instance, and are gone once the host unloads the plug-in.

#include <gtest/gtest.h>

#include <set>

#include "ofx_core.h"
#include "plugin/render_scene.h"
#include "support/system_threads.h"

namespace tavrin::test {
namespace {

// Other copies of the module that tests load keep workers of their own; only the ones this
// module starts between two unloads are counted.
TEST(WorkerThreads, RendersOfAnotherInstanceReuseThemAndUnloadJoinsThem) {
  const RenderScene first;
  first.set("softness", 3);  // three parallel passes per band
  ASSERT_EQ(first.plugin().unload(), kOfxStatOK);
  const std::set<SystemThreadId> before = processThreads();

  ASSERT_EQ(first.render(0), kOfxStatOK);
  const std::set<SystemThreadId> afterFirst = processThreads();
  EXPECT_GT(afterFirst.size(), before.size());
  EXPECT_LE(afterFirst.size(), before.size() + 15);
  {
    const RenderScene second;
    second.set("softness", 3);
    second.set("rotationSpeed", 30);
    for (const double time : {0.0, 1.0, 2.0}) {
      ASSERT_EQ(second.render(time), kOfxStatOK);
      EXPECT_EQ(processThreads(), afterFirst) << "time " << time;
    }
  }
  ASSERT_EQ(first.plugin().unload(), kOfxStatOK);
  EXPECT_EQ(processThreads(), before);

  // The next render starts them again.
  EXPECT_EQ(first.render(1), kOfxStatOK);
  EXPECT_GT(processThreads().size(), before.size());
}

}  // namespace
}  // namespace tavrin::test
