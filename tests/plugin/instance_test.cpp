#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "effect.h"
#include "ofx_image_effect.h"
#include "plugin/open_counter.h"
#include "plugin/render_scene.h"
#include "plugin/scratch_bundle.h"
#include "plugin/session.h"
#include "support/start_line.h"

namespace tavrin::test {
namespace {

// The plug-in of a bundle of its own (fresh globals, resources the test may change), loaded
// and described. Instances the plug-in still holds are destroyed at the end.
class Instances : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(session.plugin.load(), kOfxStatOK);
    ASSERT_EQ(session.plugin.describe(described), kOfxStatOK);
  }

  // Faults are cleared first, because a test that stops early may leave one set that would make
  // these destroys fail. Effects without instance data are passed over, as destroying them returns
  // kOfxStatErrBadHandle.
  void TearDown() override {
    session.host.faults() = {};
    for (const auto& effect : effects) {
      if (effect->instanceData() != nullptr) {
        EXPECT_EQ(session.plugin.destroyInstance(*effect), kOfxStatOK);
      }
    }
  }

  // A new host instance of the effect, not yet created in the plug-in.
  host::Effect& newInstance(const std::string& context = kOfxImageEffectContextGeneral) {
    // The first request for a context inserts a null pointer here, which triggers the describe;
    // later requests reuse that descriptor.
    auto& descriptor = descriptors[context];
    if (!descriptor) {
      descriptor = std::make_unique<host::Effect>(session.host, described);
      EXPECT_EQ(session.plugin.describeInContext(*descriptor, context), kOfxStatOK);
    }
    // Held by pointer, so references returned earlier stay valid when the vector grows.
    effects.push_back(std::make_unique<host::Effect>(session.host, *descriptor, context));
    return *effects.back();
  }

  OfxStatus create(host::Effect& effect) { return session.plugin.createInstance(effect); }
  OfxStatus destroy(host::Effect& effect) { return session.plugin.destroyInstance(effect); }

  std::filesystem::path albedo() const { return bundle.resources() / "moon-albedo.jpg"; }

  // Declaration order matters: the session is built from the bundle's path and the effects from
  // the session's host. Destruction runs in reverse, so the effects go before the session and the
  // session before the bundle.
  ScratchBundle bundle;
  Session session{bundle.path()};
  host::Effect described{session.host};
  std::map<std::string, std::unique_ptr<host::Effect>> descriptors;
  std::vector<std::unique_ptr<host::Effect>> effects;
};

// Only the clips the context defines are asked for.
TEST_F(Instances, AreCreatedInEveryContext) {
  for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral,
                              kOfxImageEffectContextGenerator}) {
    SCOPED_TRACE(context);
    host::Effect& effect = newInstance(context);
    EXPECT_EQ(create(effect), kOfxStatOK);
    EXPECT_NE(effect.instanceData(), nullptr);
    EXPECT_EQ(destroy(effect), kOfxStatOK);
    EXPECT_EQ(effect.instanceData(), nullptr);
  }
  EXPECT_EQ(session.host.undefinedClipsAsked(), std::vector<std::string>{});
}

// A host that does not say the context is asked for every input clip; a refusal means none.
TEST_F(Instances, AskForEveryClipWhenTheContextIsUnknown) {
  host::Effect& effect = newInstance(kOfxImageEffectContextFilter);
  effect.properties().forget(kOfxImageEffectPropContext);
  EXPECT_EQ(create(effect), kOfxStatOK);
  EXPECT_EQ(session.host.undefinedClipsAsked(), std::vector<std::string>{"Holdout"});
}

TEST_F(Instances, ShareOneLoadOfTheMapsUntilTheLastIsDestroyed) {
  if (kOpensUncountable != nullptr) GTEST_SKIP() << kOpensUncountable;
  OpenCounter opens(albedo());
  host::Effect& first = newInstance();
  host::Effect& second = newInstance(kOfxImageEffectContextFilter);
  ASSERT_EQ(create(first), kOfxStatOK);
  // One load may open the file more than once, so the count is measured, not assumed. If it were
  // 2, the second instance would leave it at 2 and the third, created after both are destroyed,
  // would bring it to 4.
  const int oneLoad = opens.opens();
  // With a count of 0 the comparisons below would hold without proving anything.
  ASSERT_GT(oneLoad, 0);
  ASSERT_EQ(create(second), kOfxStatOK);
  EXPECT_EQ(opens.opens(), oneLoad);
  EXPECT_NE(first.instanceData(), second.instanceData());

  EXPECT_EQ(destroy(first), kOfxStatOK);
  EXPECT_EQ(destroy(second), kOfxStatOK);
  host::Effect& third = newInstance();
  ASSERT_EQ(create(third), kOfxStatOK);
  EXPECT_EQ(opens.opens(), 2 * oneLoad);
}

TEST_F(Instances, FailWithoutTheAlbedoMapAndRecoverOnceItIsBack) {
  const std::filesystem::path away = bundle.resources() / "moon-albedo.away";
  std::filesystem::rename(albedo(), away);
  host::Effect& missing = newInstance();
  EXPECT_EQ(create(missing), kOfxStatFailed);
  EXPECT_EQ(missing.instanceData(), nullptr);
  EXPECT_EQ(create(missing), kOfxStatFailed);  // the failure is tried again, not remembered

  std::filesystem::rename(away, albedo());
  EXPECT_EQ(create(missing), kOfxStatOK);
  EXPECT_NE(missing.instanceData(), nullptr);
}

TEST_F(Instances, FailWithTheHostsStatusWhenItRefusesTheInstanceData) {
  if (kOpensUncountable != nullptr) GTEST_SKIP() << kOpensUncountable;
  OpenCounter opens(albedo());
  host::Effect& refused = newInstance();
  // Only the setting of the instance data fails, so creation gets as far as loading the maps, and
  // the opens counted below are those of one full load.
  session.host.faults().setterStatus = {{kOfxPropInstanceData, kOfxStatErrValue}};
  EXPECT_EQ(create(refused), kOfxStatErrValue);
  EXPECT_EQ(refused.instanceData(), nullptr);
  const int oneLoad = opens.opens();

  // The refused instance kept no share of the maps: the next one loads them again.
  session.host.faults() = {};
  host::Effect& accepted = newInstance();
  EXPECT_EQ(create(accepted), kOfxStatOK);
  EXPECT_EQ(opens.opens(), 2 * oneLoad);

  // Nor does destroy let go of an instance the host keeps pointing at.
  session.host.faults().setterStatus = {{kOfxPropInstanceData, kOfxStatErrBadIndex}};
  // A status other than the one used for creation shows that the host's own answer is passed on.
  // The instance stays attached, so the same destroy succeeds once the fault is gone.
  EXPECT_EQ(destroy(accepted), kOfxStatErrBadIndex);
  EXPECT_NE(accepted.instanceData(), nullptr);
  session.host.faults() = {};
  EXPECT_EQ(destroy(accepted), kOfxStatOK);
}

TEST_F(Instances, CannotBeDestroyedWhereNoneIsAttached) {
  host::Effect& never = newInstance();
  EXPECT_EQ(destroy(never), kOfxStatErrBadHandle);
  ASSERT_EQ(create(never), kOfxStatOK);
  EXPECT_EQ(destroy(never), kOfxStatOK);
  EXPECT_EQ(destroy(never), kOfxStatErrBadHandle);
  EXPECT_EQ(session.plugin.action(kOfxActionDestroyInstance, nullptr), kOfxStatErrBadHandle);
}

TEST_F(Instances, NeedEveryControlParameter) {
  // An instance of a descriptor never described in a context has no parameters.
  host::Effect bare(session.host, described, kOfxImageEffectContextGeneral);
  EXPECT_EQ(create(bare), kOfxStatErrUnknown);
  EXPECT_EQ(bare.instanceData(), nullptr);
}

TEST_F(Instances, CreatedConcurrentlyLoadTheMapsOnce) {
  if (kOpensUncountable != nullptr) GTEST_SKIP() << kOpensUncountable;
  OpenCounter opens(albedo());
  host::Effect& probe = newInstance();
  ASSERT_EQ(create(probe), kOfxStatOK);
  const int oneLoad = opens.opens();
  // Destroying the only instance releases the maps, so the threads below start with nothing
  // loaded.
  ASSERT_EQ(destroy(probe), kOfxStatOK);

  constexpr int threads = 8;
  std::vector<host::Effect*> concurrent;
  // Made before any thread starts, since newInstance changes the fixture's containers without a
  // lock.
  for (int i = 0; i < threads; ++i) {
    concurrent.push_back(&newInstance());
  }
  // Each thread writes only its own element, and the initial failure status exposes one that was
  // never written.
  std::vector<OfxStatus> statuses(threads, kOfxStatFailed);
  StartLine start(threads);
  {
    // The jthreads join when this scope closes, so the statuses are complete before they are read.
    std::vector<std::jthread> workers;
    for (int i = 0; i < threads; ++i) {
      workers.emplace_back([&, i] {
        start.arriveAndWait();
        statuses[static_cast<std::size_t>(i)] = create(*concurrent[static_cast<std::size_t>(i)]);
      });
    }
  }
  for (const OfxStatus status : statuses) {
    EXPECT_EQ(status, kOfxStatOK);
  }
  // One load for the probe and one shared by all eight threads.
  EXPECT_EQ(opens.opens(), 2 * oneLoad);
}

// Hosts keep plug-ins in folders of any name: below one that is not ASCII, the module still
// finds its resources, decodes its map and renders what it renders anywhere else.
TEST(BundleFolders, MayHaveNamesBeyondAscii) {
  const ScratchBundle plain;
  const ScratchBundle moon(std::filesystem::path(u8"M\u00f6nd \u263e"));
  Session plainSession(plain.path());
  Session moonSession(moon.path());
  const std::vector<host::Rgba> expected = generatorFrame(plainSession);
  const std::vector<host::Rgba> frame = generatorFrame(moonSession);
  // The three-iterator std::equal below relies on the sizes matching, or it could read past the
  // end of the expected frame.
  ASSERT_EQ(frame.size(), expected.size());
  ASSERT_FALSE(frame.empty());
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), expected.begin(), sameBits));
  const auto covered = [](const host::Rgba& pixel) { return pixel[3] > 0; };
  // Two fully transparent frames would also be equal, so at least one pixel must be covered.
  EXPECT_NE(std::count_if(frame.begin(), frame.end(), covered), 0);
}

}  // namespace
}  // namespace tavrin::test
