#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "effect.h"
#include "ofx_image_effect.h"
#include "ofx_property.h"
#include "plugin/scratch_bundle.h"
#include "plugin/session.h"

namespace tavrin::test {
namespace {

TEST(PluginRecord, IsTheOneImageEffectPlugin) {
  const host::PluginLibrary library(TAVRIN_BUNDLE);
  EXPECT_EQ(library.count(), 1);
  const OfxPlugin* record = library.plugin(0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->pluginApi, kOfxImageEffectPluginApi);
  EXPECT_EQ(record->apiVersion, 1);
  EXPECT_STREQ(record->pluginIdentifier, "net.quillfen.tavrin");
  EXPECT_EQ(record->pluginVersionMajor, 1u);
  EXPECT_EQ(record->pluginVersionMinor, 0u);
  EXPECT_NE(record->setHost, nullptr);
  EXPECT_NE(record->mainEntry, nullptr);
  EXPECT_EQ(library.plugin(0), record);
  EXPECT_EQ(library.plugin(1), nullptr);
  EXPECT_EQ(library.plugin(-1), nullptr);
}

struct Expected {
  const char* action;  // null stands for a null action name
  OfxStatus beforeLoad;
  OfxStatus afterLoad;
};

// Every action is tried on a fresh descriptor. Describe-in-context has no arguments here, so
// no context to read; create and destroy instance, instance changed, render
// and the region actions find neither parameters nor instance data on a descriptor, and clip
// preferences has no out-arguments to write.
constexpr Expected everyAction[] = {
    {kOfxActionUnload, kOfxStatOK, kOfxStatOK},
    {kOfxActionDescribe, kOfxStatErrMissingHostFeature, kOfxStatOK},
    {kOfxImageEffectActionDescribeInContext, kOfxStatErrMissingHostFeature,
     kOfxStatErrBadHandle},
    {kOfxActionCreateInstance, kOfxStatErrMissingHostFeature, kOfxStatErrUnknown},
    {kOfxActionDestroyInstance, kOfxStatErrMissingHostFeature, kOfxStatErrUnknown},
    {kOfxActionInstanceChanged, kOfxStatErrMissingHostFeature, kOfxStatErrUnknown},
    {kOfxImageEffectActionRender, kOfxStatErrMissingHostFeature, kOfxStatErrUnknown},
    {kOfxImageEffectActionGetRegionOfDefinition, kOfxStatErrMissingHostFeature,
     kOfxStatErrUnknown},
    {kOfxImageEffectActionGetRegionsOfInterest, kOfxStatErrMissingHostFeature,
     kOfxStatErrUnknown},
    {kOfxImageEffectActionGetClipPreferences, kOfxStatErrMissingHostFeature,
     kOfxStatErrBadHandle},
    {kOfxImageEffectActionIsIdentity, kOfxStatErrMissingHostFeature, kOfxStatReplyDefault},
    {"OfxActionload", kOfxStatErrMissingHostFeature, kOfxStatReplyDefault},
    {"", kOfxStatErrMissingHostFeature, kOfxStatReplyDefault},
    {nullptr, kOfxStatErrMissingHostFeature, kOfxStatReplyDefault},
};

// Runs every action on fresh descriptors and checks the statuses of one column.
void expectStatuses(Session& session, OfxStatus Expected::*column) {
  for (const Expected& row : everyAction) {
    host::Effect descriptor(session.host);
    SCOPED_TRACE(row.action != nullptr ? row.action : "(null)");
    EXPECT_EQ(session.plugin.action(row.action, descriptor.handle()), row.*column);
  }
}

TEST(Actions, AnswerMissingHostFeatureUntilLoadSucceeds) {
  const ScratchBundle bundle;  // fresh globals: nothing loaded yet
  Session session(bundle.path());
  expectStatuses(session, &Expected::beforeLoad);

  // Without a host structure, load fails and changes nothing.
  session.library.plugin(0)->setHost(nullptr);
  EXPECT_EQ(session.plugin.load(), kOfxStatErrMissingHostFeature);
  expectStatuses(session, &Expected::beforeLoad);

  session.library.plugin(0)->setHost(session.host.ofxHost());
  ASSERT_EQ(session.plugin.load(), kOfxStatOK);
  expectStatuses(session, &Expected::afterLoad);

  // Unload keeps the suites.
  EXPECT_EQ(session.plugin.unload(), kOfxStatOK);
  expectStatuses(session, &Expected::afterLoad);
}

TEST(Actions, LoadWithAWithheldSuiteFailsAndALaterLoadSucceeds) {
  const ScratchBundle bundle;
  Session session(bundle.path());
  session.host.faults().withheldSuites = {kOfxParameterSuite};
  EXPECT_EQ(session.plugin.load(), kOfxStatErrMissingHostFeature);
  expectStatuses(session, &Expected::beforeLoad);

  session.host.faults().withheldSuites.clear();
  EXPECT_EQ(session.plugin.load(), kOfxStatOK);
  expectStatuses(session, &Expected::afterLoad);
}

TEST(Actions, LoadAsksForAllThreeSuitesEvenWhenTheFirstIsMissing) {
  const ScratchBundle bundle;  // the failed load must not reach the other tests' module
  Session session(bundle.path());
  session.host.faults().withheldSuites = {kOfxPropertySuite};
  EXPECT_EQ(session.plugin.load(), kOfxStatErrMissingHostFeature);
  EXPECT_EQ(session.host.fetchedSuites(),
            (std::vector<std::string>{kOfxPropertySuite, kOfxParameterSuite,
                                      kOfxImageEffectSuite}));

  // A failed load leaves the plug-in unusable even where an earlier load succeeded.
  host::Effect descriptor(session.host);
  EXPECT_EQ(session.plugin.describe(descriptor), kOfxStatErrMissingHostFeature);
}

}  // namespace
}  // namespace tavrin::test
