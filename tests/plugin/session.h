#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "effect.h"
#include "host.h"
#include "ofx_image_effect.h"
#include "plugin.h"
#include "plugin_library.h"

namespace tavrin::test {

// A host with the plug-in of a bundle opened and given the host (setHost), not yet loaded.
struct Session {
  explicit Session(const std::filesystem::path& bundle = TAVRIN_BUNDLE)
      : library(bundle), plugin(host, first(library)) {}

  static OfxPlugin& first(const host::PluginLibrary& library) {
    OfxPlugin* record = library.plugin(0);
    if (record == nullptr) {
      throw std::runtime_error("the library has no plug-in 0");
    }
    return *record;
  }

  // Loads the plug-in, describes it into `described` and, in `context`, into `descriptor`.
  // Fatal failures return early: call it under ASSERT_NO_FATAL_FAILURE.
  void describeIn(host::Effect& described, host::Effect& descriptor, const char* context) {
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    ASSERT_EQ(plugin.describe(described), kOfxStatOK);
    ASSERT_EQ(plugin.describeInContext(descriptor, context), kOfxStatOK);
  }

  host::Host host;
  host::PluginLibrary library;
  host::Plugin plugin;
};

// A fixture with the built plug-in loaded and described in the general context, and one host
// instance of it, not yet created in the plug-in.
class GeneralInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        session.describeIn(described, descriptor, kOfxImageEffectContextGeneral));
    effect =
        std::make_unique<host::Effect>(session.host, descriptor, kOfxImageEffectContextGeneral);
  }

  Session session;
  host::Effect described{session.host};
  host::Effect descriptor{session.host, described};
  std::unique_ptr<host::Effect> effect;
};

}  // namespace tavrin::test
