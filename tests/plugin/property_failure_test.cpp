#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "effect.h"
#include "ofx_image_effect.h"
#include "plugin/session.h"

namespace tavrin::test {
namespace {

enum class Action { describe, describeInContext };

struct FailureCase {
  const char* property;
  OfxStatus answer;      // what the host's setter answers for that property
  Action action;
  OfxStatus result;      // what the action returns
  const char* diagnostic;  // what the plug-in writes to standard error
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
  *out << failure.property << " answering " << failure.answer << " in "
       << (failure.action == Action::describe ? "describe" : "describe-in-context");
}

class PropertyFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PropertyFailure, IsToleratedOrReported) {
  const FailureCase& failure = GetParam();
  Session session;
  ASSERT_EQ(session.plugin.load(), kOfxStatOK);
  host::Effect described(session.host);
  if (failure.action == Action::describeInContext) {
    ASSERT_EQ(session.plugin.describe(described), kOfxStatOK);
  }
  host::Effect descriptor(session.host, described);
  session.host.faults().setterStatus = {{failure.property, failure.answer}};

  ::testing::internal::CaptureStderr();
  const OfxStatus status =
      failure.action == Action::describe
          ? session.plugin.describe(descriptor)
          : session.plugin.describeInContext(descriptor, kOfxImageEffectContextGeneral);
  const std::string diagnostic = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, failure.result);
  EXPECT_EQ(diagnostic, failure.diagnostic);
  if (failure.result == kOfxStatOK && failure.action == Action::describeInContext) {
    // 10 groups, 56 controls, 8 sky controls, the sky's summary and the 2 hidden sky report
    // parameters, the button and the page, all there.
    EXPECT_EQ(descriptor.params().all().size(), 79u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Setters, PropertyFailure,
    ::testing::Values(
        // An optional property the host does not know is skipped silently.
        FailureCase{kOfxParamPropAnimates, kOfxStatErrUnsupported, Action::describeInContext,
                    kOfxStatOK, ""},
        FailureCase{kOfxParamPropAnimates, kOfxStatErrUnknown, Action::describeInContext,
                    kOfxStatOK, ""},
        // Any other failure of it ends the action, without a diagnostic.
        FailureCase{kOfxParamPropAnimates, kOfxStatErrValue, Action::describeInContext,
                    kOfxStatErrValue, ""},
        // A required property the host does not know is reported and ends the action.
        FailureCase{kOfxPropLabel, kOfxStatErrUnsupported, Action::describeInContext,
                    kOfxStatErrUnsupported, "OFX property OfxPropLabel returned 5\n"},
        FailureCase{kOfxPropLabel, kOfxStatErrUnknown, Action::describe, kOfxStatErrUnknown,
                    "OFX property OfxPropLabel returned 3\n"},
        FailureCase{kOfxParamPropDigits, kOfxStatErrUnsupported, Action::describeInContext,
                    kOfxStatErrUnsupported, "OFX property OfxParamPropDigits returned 5\n"},
        FailureCase{kOfxImageClipPropOptional, kOfxStatErrBadHandle, Action::describeInContext,
                    kOfxStatErrBadHandle, ""},
        // The plug-in's description is informative: any answer is accepted.
        FailureCase{kOfxPropPluginDescription, kOfxStatErrValue, Action::describe, kOfxStatOK,
                    ""},
        FailureCase{kOfxPropPluginDescription, kOfxStatErrUnsupported, Action::describe,
                    kOfxStatOK, ""}));

// The context decides which clips exist: a host that cannot say it fails the action, before
// anything is defined, instead of getting the filter context's clips.
TEST(DescribeFailure, EndsWithTheHostsStatusWhenTheContextCannotBeRead) {
  for (const OfxStatus answer : {kOfxStatErrUnknown, kOfxStatErrBadIndex, kOfxStatErrMemory}) {
    SCOPED_TRACE(answer);
    Session session;
    host::Effect described(session.host);
    host::Effect descriptor(session.host, described);
    ASSERT_EQ(session.plugin.load(), kOfxStatOK);
    ASSERT_EQ(session.plugin.describe(described), kOfxStatOK);
    session.host.faults().getterStatus = {{kOfxImageEffectPropContext, answer}};
    EXPECT_EQ(session.plugin.describeInContext(descriptor, kOfxImageEffectContextGeneral), answer);
    EXPECT_TRUE(descriptor.clips().empty());
  }
}

TEST(DescribeFailure, StopsAtTheFirstFailingDefinition) {
  Session session;
  ASSERT_EQ(session.plugin.load(), kOfxStatOK);
  host::Effect described(session.host);
  ASSERT_EQ(session.plugin.describe(described), kOfxStatOK);
  host::Effect descriptor(session.host, described);
  session.host.faults().setterStatus = {{kOfxParamPropDigits, kOfxStatErrValue}};
  EXPECT_EQ(session.plugin.describeInContext(descriptor, kOfxImageEffectContextFilter),
            kOfxStatErrValue);
  // Defined so far: the clips, the nine groups and the first double control ("phase"),
  // whose digits failed.
  EXPECT_EQ(descriptor.clips().size(), 2u);
  const auto& params = descriptor.params().all();
  ASSERT_FALSE(params.empty());
  EXPECT_EQ(params.back()->name(), "phase");
  EXPECT_FALSE(params.back()->properties().written(kOfxParamPropIncrement));
}

}  // namespace
}  // namespace tavrin::test
