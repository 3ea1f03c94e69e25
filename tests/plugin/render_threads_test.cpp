// Several host threads rendering one instance at once, as compositing hosts do. Labelled
// "parallel" in CMake so that it also runs under ThreadSanitizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"
#include "support/start_line.h"

namespace tavrin::test {
namespace {

using host::Rgba;

// Renders frames 0 to 5 one by one, then all six at once, and expects the same bits.
TEST(RenderThreads, GiveTheFramesOfOneThread) {
  constexpr int frames = 6;
  const RenderScene scene;
  scene.source().connect(imageFormat(), [](int x, int y) {
    return Rgba{0.002f * static_cast<float>(x), 0.1f, 0.004f * static_cast<float>(y), 1};
  });
  host::ImageFormat matte = imageFormat();
  matte.components = kOfxImageComponentAlpha;
  // Half coverage in columns 0 to 39, none from 40 on.
  scene.holdout().connect(matte, [](int x, int) { return Rgba{0, 0, 0, x < 40 ? 0.5f : 0}; });
  scene.set("integration", 1);
  scene.set("rotationSpeed", 30);
  scene.set("phaseSpeed", 0.02);
  scene.set("softness", 3);  // blurred, in three parallel passes
  scene.set("encoding", 1);

  std::vector<std::vector<Rgba>> alone;
  for (int t = 0; t < frames; ++t) {
    ASSERT_EQ(scene.render(t), kOfxStatOK);
    alone.push_back(snapshot(scene.frame(t)));
  }

  scene.output().connect(imageFormat());  // fresh, unwritten images
  // Starts as failed, so a thread that never stores its result shows up. Each thread writes only
  // its own element, which needs no lock.
  std::vector<OfxStatus> statuses(frames, kOfxStatFailed);
  {
    // Declared before the threads, so it outlives them: they are joined when the vector is
    // destroyed at the closing brace, before any status is read.
    StartLine start(frames);
    std::vector<std::jthread> hosts;
    for (int t = 0; t < frames; ++t) {
      hosts.emplace_back([&, t] {
        start.arriveAndWait();
        statuses[static_cast<std::size_t>(t)] = scene.render(t);
      });
    }
  }
  for (int t = 0; t < frames; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(statuses[static_cast<std::size_t>(t)], kOfxStatOK);
    EXPECT_TRUE(
        std::ranges::equal(snapshot(scene.frame(t)), alone[static_cast<std::size_t>(t)], sameBits));
  }
  // Guards against a look that stands still, where mixed-up frames would go unnoticed.
  EXPECT_FALSE(std::ranges::equal(alone[0], alone[1], sameBits));
}

}  // namespace
}  // namespace tavrin::test
