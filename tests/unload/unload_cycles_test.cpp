#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <filesystem>
#include <memory>
#include <string>

#include "effect.h"
#include "host.h"
#include "ofx_image_effect.h"
#include "plugin.h"
#include "plugin_library.h"
#include "plugin/scratch_bundle.h"

// Runs in a process of its own, linked with LeakSanitizer: every cycle opens the built module
// afresh, drives it from load to unload through the test host, and closes it so that the
// system unmaps it. Whatever the module's own runtime allocated and did not free is then
// unreachable, and the leak check below finds it. host::PluginLibrary keeps what it opens
// mapped, so the module is opened here with dlopen directly.
namespace tavrin::test {
namespace {

constexpr int kCycles = 100;

struct Closer {
  void operator()(void* module) const { dlclose(module); }
};
using Module = std::unique_ptr<void, Closer>;

// A copy of the bundle with a small albedo map, so that the cycles spend their time loading
// and unloading rather than decoding the full map.
struct SmallBundle {
  SmallBundle() {
    std::filesystem::copy_file(TAVRIN_SOURCE_DIR "/tests/unload/moon-albedo-64x32.jpg",
                               copy.resources() / "moon-albedo.jpg",
                               std::filesystem::copy_options::overwrite_existing);
  }
  ScratchBundle copy;
  std::string module = host::PluginLibrary::modulePath(copy.path()).string();
};

const std::string& modulePath() {
  static const SmallBundle bundle;
  return bundle.module;
}

bool isMapped() { return dlopen(modulePath().c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr; }

// One host session: load, describe, describe in the general context, create an instance,
// render a small frame, destroy the instance, unload.
void runSession(OfxPlugin& record) {
  host::Host host;
  host::Plugin plugin(host, record);
  host::Effect described(host);
  host::Effect descriptor(host, described);
  ASSERT_EQ(plugin.load(), kOfxStatOK);
  ASSERT_EQ(plugin.describe(described), kOfxStatOK);
  ASSERT_EQ(plugin.describeInContext(descriptor, kOfxImageEffectContextGeneral), kOfxStatOK);
  host::Effect instance(host, descriptor, kOfxImageEffectContextGeneral);
  instance.properties().put(kOfxImageEffectPropProjectSize, host::Doubles{32, 18});
  instance.properties().put(kOfxImageEffectPropProjectExtent, host::Doubles{32, 18});
  host::ImageFormat format;
  format.bounds = {0, 0, 32, 18};
  instance.clip(kOfxImageEffectOutputClipName)->connect(format);
  ASSERT_EQ(plugin.createInstance(instance), kOfxStatOK);
  EXPECT_EQ(plugin.render(instance, {0, {1, 1}, format.bounds, kOfxImageFieldNone}), kOfxStatOK);
  EXPECT_EQ(plugin.destroyInstance(instance), kOfxStatOK);
  EXPECT_EQ(plugin.unload(), kOfxStatOK);
  EXPECT_EQ(host.imagesFetched(), host.imagesReleased());
}

TEST(Unload, RepeatedSessionsLeaveNothingBehind) {
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    {
      Module module(dlopen(modulePath().c_str(), RTLD_NOW | RTLD_LOCAL));
      ASSERT_TRUE(module) << dlerror();
      const auto getPlugin =
          reinterpret_cast<OfxGetPluginFunction>(dlsym(module.get(), "OfxGetPlugin"));
      ASSERT_NE(getPlugin, nullptr);
      OfxPlugin* record = getPlugin(0);
      ASSERT_NE(record, nullptr);
      ASSERT_NO_FATAL_FAILURE(runSession(*record)) << "cycle " << cycle;
    }
    ASSERT_FALSE(isMapped()) << "closing did not unload the module (cycle " << cycle << ")";
  }
  // Non-zero when leaks were found; the sanitizer prints them with their sizes.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}

}  // namespace
}  // namespace tavrin::test
