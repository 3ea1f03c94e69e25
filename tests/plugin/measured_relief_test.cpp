// The built bundle carries measured heights, and relief is shaded from them rather than from
// the albedo map: the terminator of a first-quarter Moon differs from that of a bundle
// without moon-height.bin, and nothing differs without relief.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "param_set.h"
#include "plugin/render_scene.h"
#include "plugin/scratch_bundle.h"
#include "plugin/session.h"

namespace tavrin::test {
namespace {

using host::Rgba;

// A first-quarter Moon filling most of a small frame, rendered by the bundle's plug-in.
std::vector<Rgba> firstQuarter(const std::filesystem::path& bundle, double relief) {
  Session session(bundle);
  return generatorFrame(session, [relief](host::ParamSet& params) {
    params.at("phase").setValue(0.25);
    params.at("relief").setValue(relief);
    params.at("diameter").setValue(0.9);
    params.at("centerY").setValue(0.5);
    params.at("quality").setValue(0);
  });
}

TEST(MeasuredRelief, TheBundleShadesReliefFromItsHeights) {
#ifndef TAVRIN_MEASURED_RELIEF
  GTEST_SKIP() << "built without the elevation map";
#endif
  const ScratchBundle measured;
  ASSERT_TRUE(std::filesystem::is_regular_file(measured.resources() / "moon-height.bin"));
  const ScratchBundle painted;
  std::filesystem::remove(painted.resources() / "moon-height.bin");

  EXPECT_FALSE(std::ranges::equal(firstQuarter(measured.path(), 2), firstQuarter(painted.path(), 2),
                                  sameBits));
  EXPECT_TRUE(std::ranges::equal(firstQuarter(measured.path(), 0), firstQuarter(painted.path(), 0),
                                 sameBits));
}

}  // namespace
}  // namespace tavrin::test
