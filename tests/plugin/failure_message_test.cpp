// Failures that say why reach the user through the host's message suite: a failed create each
// time, an instance's failure once (persistent where the host keeps it) until a render of it
// succeeds. The statuses stay what they are without the suite.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "effect.h"
#include "messages.h"
#include "ofx_image_effect.h"
#include "ofx_message.h"
#include "plugin/render_scene.h"
#include "plugin/scratch_bundle.h"
#include "plugin/session.h"

namespace tavrin::test {
namespace {

// What the host offers of the message suite, and how the plug-in then tells an instance's
// failure.
struct Offer {
  const char* name;
  int newestVersion;  // 0: none
  // Whether a failure is expected to reach the host at all; without a suite the same statuses come
  // back but nothing is posted.
  bool tells;
  // Expected only where the second version of the suite is offered, so this is never true while
  // tells is false.
  bool persistent;

  // GoogleTest finds this by argument-dependent lookup and prints the name in failure output
  // instead of the struct's raw bytes.
  friend void PrintTo(const Offer& offer, std::ostream* out) { *out << offer.name; }
};

constexpr Offer offers[] = {
    {"version 2", 2, true, true},
    {"version 1 only", 1, true, false},
    {"no message suite", 0, false, false},
};

// Builds the whole record a test expects, so that posted messages are compared by type, text and
// persistence at once.
host::Message error(const std::string& text, bool persistent) {
  return {kOfxMessageError, "", text, persistent};
}

// Replaces whatever the file held. Binary mode keeps the bytes exact on platforms that would
// otherwise translate line endings.
void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The plug-in of a bundle of its own, loaded by a host making that offer and described in the
// general context.
class Messages : public ::testing::TestWithParam<Offer> {
 protected:
  // The offer is put into the host's faults before describeIn, so the plug-in meets it from its
  // first call. The version number 0 stands for no suite and takes the withheld path instead of
  // being set as a version.
  void SetUp() override {
    if (GetParam().newestVersion == 0) {
      session.host.faults().withheldSuites = {kOfxMessageSuite};
    } else {
      session.host.faults().newestMessageSuite = GetParam().newestVersion;
    }
    ASSERT_NO_FATAL_FAILURE(
        session.describeIn(described, descriptor, kOfxImageEffectContextGeneral));
  }

  void TearDown() override {
    for (const auto& effect : effects) {
      // Only instances the plug-in really created are destroyed; one whose create failed, or was
      // never tried, has no instance data.
      if (effect->instanceData() != nullptr) {
        EXPECT_EQ(session.plugin.destroyInstance(*effect), kOfxStatOK);
      }
    }
  }

  // A new host instance, not yet created in the plug-in, ready to render a small frame.
  host::Effect& newInstance() {
    // Held by pointer so that the reference handed out stays valid when a later call grows the
    // vector; EachInstanceTellsItsOwnFailure keeps two at once.
    effects.push_back(
        std::make_unique<host::Effect>(session.host, descriptor, kOfxImageEffectContextGeneral));
    host::Effect& effect = *effects.back();
    useProject(effect);
    effect.params().at("quality").setValue(0);
    return effect;
  }

  OfxStatus render(host::Effect& effect) {
    return session.plugin.render(effect, {0, {1, 1}, projectPixels, kOfxImageFieldNone});
  }

  // Messages are looked up by the effect's handle, which is what lets the tests tell one
  // instance's failures from another's.
  std::vector<host::Message> posted(host::Effect& effect) const {
    return session.host.messages().posted(effect.handle());
  }

  // Declaration order matters: the session is opened on the bundle's path and the descriptor is
  // built from the described effect. Destruction runs backwards, so the instances go before the
  // session they refer to.
  ScratchBundle bundle;
  Session session{bundle.path()};
  host::Effect described{session.host};
  host::Effect descriptor{session.host, described};
  std::vector<std::unique_ptr<host::Effect>> effects;
};

TEST_P(Messages, AFailedCreateTellsWhyEveryTime) {
  // Each row overwrites one resource file with damaged contents and names the exact text the
  // failed create must post.
  const struct {
    const char* file;
    std::vector<std::uint8_t> bytes;
    std::string message;
  } damages[] = {
      {"moon-height.bin", {1, 0, 0, 0, 1, 0, 0, 0}, "Invalid elevation size"},
      {"moon-height.bin", {4, 0, 0, 0, 2, 0, 0, 0, 0, 0}, "Incomplete elevation map"},
      {"moon-albedo.jpg", {0xFF, 0xD8, 0xFF}, "Invalid lunar texture"},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.message);
    // A bundle for each row, so one damaged file neither affects the next row nor the fixture's
    // own plug-in.
    ScratchBundle damaged;
    writeBytes(damaged.resources() / damage.file, damage.bytes);
    Session fresh(damaged.path());
    // The fresh host must make the same offer as the fixture's, and before describeIn, or the
    // expectations taken from GetParam would not apply to it.
    fresh.host.faults() = session.host.faults();
    host::Effect freshDescribed(fresh.host);
    host::Effect freshDescriptor(fresh.host, freshDescribed);
    ASSERT_NO_FATAL_FAILURE(
        fresh.describeIn(freshDescribed, freshDescriptor, kOfxImageEffectContextGeneral));
    host::Effect effect(fresh.host, freshDescriptor, kOfxImageEffectContextGeneral);

    // Two attempts on one handle must give two messages, since a failed create leaves no instance
    // that could remember having told. Neither is persistent, even where the host could keep it.
    EXPECT_EQ(fresh.plugin.createInstance(effect), kOfxStatFailed);
    EXPECT_EQ(fresh.plugin.createInstance(effect), kOfxStatFailed);
    EXPECT_EQ(effect.instanceData(), nullptr);
    const std::vector<host::Message> told = fresh.host.messages().posted(effect.handle());
    if (GetParam().tells) {
      EXPECT_EQ(told, std::vector(2, error(damage.message, false)));
      EXPECT_EQ(fresh.host.messages().lastError(effect.handle()), damage.message);
    } else {
      EXPECT_TRUE(told.empty());
    }
  }
}

TEST_P(Messages, AnInstanceTellsAFailureOnceUntilARenderSucceeds) {
  host::Effect& effect = newInstance();
  ASSERT_EQ(session.plugin.createInstance(effect), kOfxStatOK);
  host::Param& phase = effect.params().at("phase");

  // A failure that carries no text of its own tells nothing.
  session.host.faults().paramGetStatus = {{"phase", kOfxStatErrBadIndex}};
  // The status the host gave for reading the control comes back unchanged as the render's status.
  EXPECT_EQ(render(effect), kOfxStatErrBadIndex);
  session.host.faults().paramGetStatus.clear();
  EXPECT_TRUE(posted(effect).empty());

  const host::Message told = error("Nonfinite control: phase", GetParam().persistent);
  // With either suite version this is a list of one message, persistent or not; with no suite it
  // is empty. The later checks can then compare against it without branching.
  const std::vector<host::Message> once = GetParam().tells ? std::vector{told}
                                                           : std::vector<host::Message>{};
  phase.setValue(std::numeric_limits<double>::quiet_NaN());
  // Three failing frames still leave one message, as when a host renders a whole range with the
  // same bad control.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(render(effect), kOfxStatErrValue);
  }
  EXPECT_EQ(posted(effect), once);
  EXPECT_EQ(session.host.messages().persistent(effect.handle()).has_value(),
            GetParam().persistent);

  // The first success clears the persistent message. The posted list is a record of what was told,
  // so it keeps its one entry.
  phase.setValue(0.5);
  EXPECT_EQ(render(effect), kOfxStatOK);
  EXPECT_EQ(render(effect), kOfxStatOK);
  EXPECT_EQ(posted(effect), once);
  EXPECT_FALSE(session.host.messages().persistent(effect.handle()).has_value());

  // Told again once a success has cleared it.
  phase.setValue(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(render(effect), kOfxStatErrValue);
  // Two messages where a suite is offered, and 2 * 0 = 0 where none is.
  EXPECT_EQ(posted(effect).size(), 2 * once.size());
}

TEST_P(Messages, EachInstanceTellsItsOwnFailure) {
  host::Effect& failing = newInstance();
  host::Effect& fine = newInstance();
  ASSERT_EQ(session.plugin.createInstance(failing), kOfxStatOK);
  ASSERT_EQ(session.plugin.createInstance(fine), kOfxStatOK);
  // The other instance's successful render comes after this failure and must not clear its
  // persistent message.
  failing.params().at("diameter").setValue(std::numeric_limits<double>::infinity());
  EXPECT_EQ(render(failing), kOfxStatErrValue);
  EXPECT_EQ(render(fine), kOfxStatOK);
  EXPECT_EQ(posted(failing).size(), GetParam().tells ? 1u : 0u);
  EXPECT_TRUE(posted(fine).empty());
  EXPECT_EQ(session.host.messages().persistent(failing.handle()).has_value(),
            GetParam().persistent);
}

INSTANTIATE_TEST_SUITE_P(Host, Messages, ::testing::ValuesIn(offers), caseName<Offer>);

}  // namespace
}  // namespace tavrin::test
