// The plug-in reads the folder TAVRIN_MAPS names: a map there is used in place of the bundle's,
// and a folder that is not there fails the instance with a message that says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effect.h"
#include "messages.h"
#include "param_set.h"
#include "plugin/render_scene.h"
#include "plugin/scratch_bundle.h"
#include "plugin/session.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

using host::Rgba;

// TAVRIN_MAPS set to a folder for one scope, unset after it.
class MapsVariable {
 public:
  explicit MapsVariable(const std::filesystem::path& folder) {
#ifdef _WIN32
    _wputenv_s(L"TAVRIN_MAPS", folder.wstring().c_str());
#else
    setenv("TAVRIN_MAPS", folder.string().c_str(), 1);
#endif
  }
  ~MapsVariable() {
#ifdef _WIN32
    _wputenv_s(L"TAVRIN_MAPS", L"");
#else
    unsetenv("TAVRIN_MAPS");
#endif
  }
  MapsVariable(const MapsVariable&) = delete;
  MapsVariable& operator=(const MapsVariable&) = delete;
};

// A first-quarter Moon at relief 2, rendered by the bundle's plug-in.
std::vector<Rgba> firstQuarter(const std::filesystem::path& bundle) {
  Session session(bundle);
  return generatorFrame(session, [](host::ParamSet& params) {
    params.at("phase").setValue(0.25);
    params.at("relief").setValue(2.0);
    params.at("diameter").setValue(0.9);
    params.at("centerY").setValue(0.5);
    params.at("quality").setValue(0);
  });
}

TEST(FinerMaps, AMapInTheFolderReplacesTheBundles) {
#ifndef TAVRIN_MEASURED_RELIEF
  GTEST_SKIP() << "built without the elevation map";
#endif
  // The bundle's heights moved into the folder: the frame is the whole bundle's, and not that
  // of the bundle without them.
  const ScratchBundle whole;
  const ScratchBundle painted;
  const TempFolder maps;
  std::filesystem::rename(painted.resources() / "moon-height.bin", maps / "moon-height.bin");
  const std::vector<Rgba> reference = firstQuarter(whole.path());
  const std::vector<Rgba> withoutHeights = firstQuarter(painted.path());
  std::vector<Rgba> fromFolder;
  {
    const MapsVariable variable(maps.path());
    fromFolder = firstQuarter(painted.path());
  }
  EXPECT_TRUE(std::ranges::equal(fromFolder, reference, sameBits));
  EXPECT_FALSE(std::ranges::equal(fromFolder, withoutHeights, sameBits));
}

TEST(FinerMaps, AMissingFolderFailsTheInstanceAndSaysSo) {
  const ScratchBundle bundle;
  const TempFolder parent;
  const std::filesystem::path missing = parent / "missing";
  const MapsVariable variable(missing);
  Session session(bundle.path());
  host::Effect described(session.host);
  host::Effect descriptor(session.host, described);
  ASSERT_NO_FATAL_FAILURE(
      session.describeIn(described, descriptor, kOfxImageEffectContextGeneral));
  host::Effect effect(session.host, descriptor, kOfxImageEffectContextGeneral);
  EXPECT_EQ(session.plugin.createInstance(effect), kOfxStatFailed);
  const std::u8string name = missing.u8string();
  EXPECT_EQ(session.host.messages().lastError(effect.handle()),
            "TAVRIN_MAPS names no folder: " + std::string(name.begin(), name.end()));
}

}  // namespace
}  // namespace tavrin::test
