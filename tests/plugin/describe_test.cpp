/*
 * Checks what the plug-in declares to a host before any render: its properties, its clips and its
 * parameters. The fixture loads the plug-in and describes one effect, and each test then derives a
 * fresh descriptor from it for the context it needs. Clips and parameters are tested once per
 * context through value-parameterised suites. Expected parameters come mostly from the control
 * table and a default Settings, so that the declaration cannot drift from what the plug-in uses,
 * while literal values pin the order, the slider steps and the texts. The host defaults are tested
 * apart, with a new session for each host name, because the name has to be set before the plug-in
 * describes itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "effect.h"
#include "look/controls.h"
#include "look/settings.h"
#include "ofx_image_effect.h"
#include "plugin/session.h"

namespace tavrin::test {
namespace {

using host::Strings;

// In the order of declaration, which the tests rely on: the group labels are matched by index, the
// first two groups start open, and the page lists its children in this order.
const Strings groupNames{"look", "moon",      "placement", "skyPlace", "light",
                         "sky",  "air",       "animation", "eclipse",  "finish"};
// Declared by the plug-in after the control table and not part of it, so loops over controls() do
// not reach them.
const Strings skyParams{"skyMode",       "skyTime",       "skyTimeScale", "siteLatitude",
                        "siteLongitude", "siteElevation", "cameraRoll",   "skyEclipses",
                        "skySummary",    "skyReport",     "skyReportText"};

// Holds an effect that has been loaded and described but not yet placed in a context. A failure in
// SetUp is fatal, so no test runs on a half-described effect.
class Description : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(session.plugin.load(), kOfxStatOK);
    ASSERT_EQ(session.plugin.describe(described), kOfxStatOK);
  }

  // A descriptor described in `context`; the action must succeed.
  std::unique_ptr<host::Effect> inContext(const std::string& context) {
    // Each call starts from a new descriptor based on the shared description, so contexts tried in
    // turn cannot add to one another's clips or parameters.
    auto descriptor = std::make_unique<host::Effect>(session.host, described);
    // A function that returns a value cannot use ASSERT_EQ, so a failure is recorded here and the
    // caller carries on with the descriptor as it is.
    EXPECT_EQ(session.plugin.describeInContext(*descriptor, context), kOfxStatOK);
    return descriptor;
  }

  // Must be declared before the effect below: members are built in this order and destroyed in
  // reverse, and the effect is constructed with the session's host.
  Session session;
  host::Effect described{session.host};
};

TEST_F(Description, DeclaresTheEffect) {
  const host::PropertySet& props = described.properties();
  // Hosts choose among the three labels by the room they have, so all carry the same name.
  for (const char* label : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel}) {
    EXPECT_EQ(props.string(label), "Tavrin") << label;
  }
  EXPECT_EQ(props.string(kOfxImageEffectPluginPropGrouping), "Quillfen");
  // The help a host's "?" shows: a paragraph each on the outputs, the encoding, the looks, the
  // real sky and the holdout, and where the rest is.
  const std::string help = props.string(kOfxPropPluginDescription);
  // Each text starts with the blank line before it, so a match proves that it opens a paragraph
  // and is not a phrase from the middle of one. The order of the paragraphs is not checked.
  for (const char* paragraph :
       {"\n\nOutput: \"Composite over source\"", "\n\nEncoding: pick \"Linear Rec.709\"",
        "\n\nLooks: choose one under Looks, then click Apply look.", "\n\nReal sky: set Sky mode",
        "\n\nHoldout:", "\n\nREADME.md"}) {
    EXPECT_NE(help.find(paragraph), std::string::npos) << paragraph << " in\n" << help;
  }
  // The whole list is compared, so the order of the contexts counts, not just their presence.
  EXPECT_EQ(props.values(kOfxImageEffectPropSupportedContexts),
            host::Values(Strings{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral,
                                 kOfxImageEffectContextGenerator}));
  EXPECT_EQ(props.values(kOfxImageEffectPropSupportedPixelDepths),
            host::Values(Strings{kOfxBitDepthFloat}));
  EXPECT_EQ(props.string(kOfxImageEffectPluginRenderThreadSafety), kOfxImageEffectRenderFullySafe);
  // Several renders may run at once, but the host is not to split one frame among threads itself.
  EXPECT_EQ(props.integer(kOfxImageEffectPluginPropHostFrameThreading), 0);
  // Without tile support the host hands over whole images rather than parts of them.
  EXPECT_EQ(props.integer(kOfxImageEffectPropSupportsTiles), 0);
  EXPECT_EQ(props.integer(kOfxImageEffectPropSupportsMultiResolution), 1);
  EXPECT_EQ(props.integer(kOfxImageEffectPropMultipleClipDepths), 0);
  EXPECT_EQ(props.integer(kOfxImageEffectPropSupportsMultipleClipPARs), 0);
  EXPECT_EQ(props.integer(kOfxImageEffectPropTemporalClipAccess), 0);
  // A change of this parameter makes the host ask for the clip preferences again, so they can
  // depend on the chosen output.
  EXPECT_EQ(props.values(kOfxImageEffectPropClipPreferencesSlaveParam),
            host::Values(Strings{"output"}));
}

// What one context should declare. The generator has no Source, so the 0 in its last member is
// never looked at.
struct ClipCase {
  const char* context;
  Strings clips;        // in definition order
  int sourceOptional;   // when there is a Source
};

// Names a failing case by its context. The quotes keep the empty context visible as "".
void PrintTo(const ClipCase& clipCase, std::ostream* out) {
  *out << '"' << clipCase.context << '"';
}

class Clips : public Description, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(Clips, FollowTheContext) {
  const ClipCase& expected = GetParam();
  const auto descriptor = inContext(expected.context);
  Strings names;
  for (const auto& clip : descriptor->clips()) {
    names.push_back(clip->name());
  }
  // Fatal, because the checks that follow tell the clips apart by name and would mean little for a
  // wrong set.
  ASSERT_EQ(names, expected.clips);

  const Strings colour{kOfxImageComponentRGBA, kOfxImageComponentRGB};
  for (const auto& clip : descriptor->clips()) {
    SCOPED_TRACE(clip->name());
    const host::PropertySet& props = clip->properties();
    const bool holdout = clip->name() == "Holdout";
    // A holdout may be a plain alpha image, listed first, or RGBA; the picture clips take RGBA or
    // RGB.
    EXPECT_EQ(props.values(kOfxImageEffectPropSupportedComponents),
              host::Values(holdout ? Strings{kOfxImageComponentAlpha, kOfxImageComponentRGBA}
                                   : colour));
    // Holdout can be left unconnected wherever it exists, Source only in the general context, and
    // Output never.
    const int optional = holdout                   ? 1
                         : clip->name() == "Source" ? expected.sourceOptional
                                                    : 0;
    EXPECT_EQ(props.integer(kOfxImageClipPropOptional), optional);
    // Only Holdout sets the mask property. For the other clips it must stay unwritten, and the 0
    // read below is then the host's own default.
    EXPECT_EQ(props.written(kOfxImageClipPropIsMask), holdout);
    EXPECT_EQ(props.integer(kOfxImageClipPropIsMask), holdout ? 1 : 0);
    // The clip delivers whole frames, not separate fields.
    EXPECT_EQ(props.string(kOfxImageClipPropFieldExtraction), kOfxImageFieldBoth);
  }
}

// Only the general context offers a Holdout. The empty string stands for a context name the
// plug-in does not know.
INSTANTIATE_TEST_SUITE_P(
    Contexts, Clips,
    ::testing::Values(ClipCase{kOfxImageEffectContextFilter, {"Source", "Output"}, 0},
                      ClipCase{kOfxImageEffectContextGeneral, {"Source", "Output", "Holdout"}, 1},
                      ClipCase{kOfxImageEffectContextGenerator, {"Output"}, 0},
                      // Any other context is described as the filter context.
                      ClipCase{kOfxImageEffectContextPaint, {"Source", "Output"}, 0},
                      ClipCase{"", {"Source", "Output"}, 0}));

class Parameters : public Description, public ::testing::WithParamInterface<const char*> {};

TEST_P(Parameters, AreTheGroupsTheControlsTheButtonAndThePage) {
  const auto descriptor = inContext(GetParam());
  const auto& params = descriptor->params().all();
  const auto& table = controls();
  // Ten groups, the table, eleven sky parameters, and 2 for the button and the page. Being fatal,
  // this also keeps the fixed indices below within the list.
  ASSERT_EQ(params.size(), groupNames.size() + table.size() + skyParams.size() + 2);

  Strings names;
  for (const auto& param : params) {
    names.push_back(param->name());
  }
  Strings expected = groupNames;
  for (const Control& control : table) {
    expected.push_back(control.name);
  }
  expected.insert(expected.end(), skyParams.begin(), skyParams.end());
  expected.push_back("applyLook");
  expected.push_back("controls");
  EXPECT_EQ(names, expected);
  // With ten groups in front, index 10 is the first control and index 65 the control at position
  // 55 of the table. These literals catch a reordered table, which the comparison above would
  // follow without complaint.
  EXPECT_EQ(names[10], "preset");
  EXPECT_EQ(names[10 + 55], "opacity");
}

// Goes through the table and compares each row with the parameter made from it.
TEST_P(Parameters, MapEveryControlRow) {
  const std::string context = GetParam();
  const auto descriptor = inContext(context);
  Settings defaults;
  // The output default is the one that depends on the context: a generator has no Source to
  // composite over, so it starts with option 2 instead of 0.
  defaults.output = context == kOfxImageEffectContextGenerator ? 2 : 0;

  for (const Control& control : controls()) {
    SCOPED_TRACE(control.name);
    const host::Param* param = descriptor->params().find(control.name);
    ASSERT_NE(param, nullptr);
    const host::PropertySet& props = param->properties();
    EXPECT_EQ(props.string(kOfxPropLabel), control.label);
    EXPECT_EQ(props.string(kOfxParamPropParent), groupRow(control.group).name);
    EXPECT_EQ(props.string(kOfxParamPropHint), control.hint);
    // The expected default is read through the row's own member pointer, so a row bound to the
    // wrong setting shows up when the two defaults differ.
    const double value = defaults.*control.member;
    if (control.isChoice()) {
      EXPECT_EQ(param->type(), kOfxParamTypeChoice);
      EXPECT_EQ(props.integer(kOfxParamPropAnimates), 0);
      EXPECT_EQ(props.integer(kOfxParamPropDefault), static_cast<int>(value));
      EXPECT_EQ(props.values(kOfxParamPropChoiceOption), host::Values(control.options));
    } else {
      EXPECT_EQ(param->type(), kOfxParamTypeDouble);
      EXPECT_EQ(props.integer(kOfxParamPropAnimates), 1);
      EXPECT_EQ(props.real(kOfxParamPropDefault), value);
      EXPECT_EQ(props.real(kOfxParamPropMin), control.min);
      EXPECT_EQ(props.real(kOfxParamPropMax), control.max);
      EXPECT_EQ(props.real(kOfxParamPropDisplayMin), control.displayMin);
      EXPECT_EQ(props.real(kOfxParamPropDisplayMax), control.displayMax);
      // Only their presence is checked for every row; the values are checked below for chosen
      // controls.
      EXPECT_TRUE(props.written(kOfxParamPropDigits));
      EXPECT_TRUE(props.written(kOfxParamPropIncrement));
    }
    // The host keeps its own defaults for these.
    for (const char* untouched : {kOfxParamPropPersistant, kOfxParamPropEvaluateOnChange,
                                  kOfxParamPropCanUndo, kOfxParamPropCacheInvalidation}) {
      EXPECT_FALSE(props.written(untouched)) << untouched;
    }
    if (!control.isChoice()) {
      // The double type is left unwritten, so the host treats the value as a plain number.
      EXPECT_FALSE(props.written(kOfxParamPropDoubleType));
    }
  }
  // Narrow ranges step finely, wide ones coarsely.
  struct Step {
    const char* name;
    int digits;
    double increment;
  };
  // The displayed range decides. Phase spans 1 and cloudScale 9.8, so both get four digits and
  // steps of 0.001; rotation shows 360 degrees and gets two digits and steps of 0.1.
  for (const Step step : {Step{"phase", 4, 0.001}, Step{"cloudScale", 4, 0.001},
                          Step{"brightness", 2, 0.1}, Step{"timeOfDay", 2, 0.1},
                          Step{"rotation", 2, 0.1}}) {
    const host::PropertySet& props = descriptor->params().find(step.name)->properties();
    EXPECT_EQ(props.integer(kOfxParamPropDigits), step.digits) << step.name;
    EXPECT_EQ(props.real(kOfxParamPropIncrement), step.increment) << step.name;
  }
  const host::Param* output = descriptor->params().find("output");
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->properties().integer(kOfxParamPropDefault),
            context == kOfxImageEffectContextGenerator ? 2 : 0);
}

TEST_P(Parameters, GroupAndPageTheControls) {
  const auto descriptor = inContext(GetParam());
  const auto& params = descriptor->params().all();
  const Strings labels{"Looks",
                       "Moon and phase",
                       "Position and orientation",
                       "Real sky (date, time, place)",
                       "Brightness and surface color",
                       "Generated sky and time of day",
                       "Atmosphere and clouds",
                       "Animation",
                       "Eclipses",
                       "Compositing and quality"};
  // Reads the groups by position, which holds because they are declared before anything else.
  for (std::size_t i = 0; i < groupNames.size(); ++i) {
    const host::Param& group = *params[i];
    EXPECT_EQ(group.type(), kOfxParamTypeGroup);
    EXPECT_EQ(group.properties().string(kOfxPropLabel), labels[i]);
    // Only "look" and "moon" start open; the other eight start folded.
    EXPECT_EQ(group.properties().integer(kOfxParamPropGroupOpen), i < 2 ? 1 : 0) << group.name();
  }

  const host::Param* button = descriptor->params().find("applyLook");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->type(), kOfxParamTypePushButton);
  EXPECT_EQ(button->properties().string(kOfxPropLabel), "Apply look");
  EXPECT_EQ(button->properties().string(kOfxParamPropParent), "look");
  EXPECT_EQ(button->properties().string(kOfxParamPropHint),
            "Updates unanimated look settings. Preserves placement, animation speeds, output "
            "settings and existing animated controls.");

  // The page is declared last, after the groups it refers to.
  const host::Param& page = *params.back();
  EXPECT_EQ(page.type(), kOfxParamTypePage);
  EXPECT_EQ(page.name(), "controls");
  EXPECT_EQ(page.properties().string(kOfxPropLabel), "Tavrin");
  // The children are the groups alone; the controls reach the page through the group each one
  // names as its parent.
  EXPECT_EQ(page.properties().values(kOfxParamPropPageChild), host::Values(groupNames));
}

INSTANTIATE_TEST_SUITE_P(Contexts, Parameters,
                         ::testing::Values(kOfxImageEffectContextFilter,
                                           kOfxImageEffectContextGeneral,
                                           kOfxImageEffectContextGenerator));

// The range a slider covers and its step. A control may accept values far beyond that range.
struct SliderCase {
  const char* control;
  double displayMin;
  double displayMax;
  int digits;
  double increment;
};

TEST_F(Description, ShowsSlidersOverUsefulRanges) {
  // The steps change somewhere between a displayed span of 9.8, still fine, and one of 16, already
  // coarse. The sky parameters do not follow this: skyTimeScale spans 3599 and still has four
  // digits, with steps of 0.01.
  const SliderCase cases[] = {
      {"rotation", -180, 180, 2, 0.1},  // accepts -3600 ... 3600
      {"surfaceRoll", -180, 180, 2, 0.1},
      {"phaseOrientation", -180, 180, 2, 0.1},
      {"longitude", -15, 15, 2, 0.1},
      {"latitude", -15, 15, 2, 0.1},
      {"rotationSpeed", -30, 30, 2, 0.1},
      {"phaseSpeed", -0.1, 0.1, 4, 0.001},
      {"animationStart", 0, 60, 2, 0.1},   // accepts -86400 ... 86400
      {"phase", 0, 1, 4, 0.001},           // no override: the accepted range
      {"cloudScale", 0.2, 10, 4, 0.001},   // a range of 9.8
      {"skyBrightness", -8, 8, 2, 0.1},    // a range of 16
      {"skyTimeScale", 1, 3600, 4, 0.01},  // accepts -1e7 ... 1e7
      {"siteLatitude", -90, 90, 4, 0.01},
      {"siteElevation", -500, 1000, 4, 0.01},  // accepts up to 9000
  };
  const auto descriptor = inContext(kOfxImageEffectContextGeneral);
  for (const SliderCase& expected : cases) {
    SCOPED_TRACE(expected.control);
    const host::Param* param = descriptor->params().find(expected.control);
    ASSERT_NE(param, nullptr);
    const host::PropertySet& props = param->properties();
    EXPECT_EQ(props.real(kOfxParamPropDisplayMin), expected.displayMin);
    EXPECT_EQ(props.real(kOfxParamPropDisplayMax), expected.displayMax);
    EXPECT_EQ(props.integer(kOfxParamPropDigits), expected.digits);
    EXPECT_EQ(props.real(kOfxParamPropIncrement), expected.increment);
  }
  // The narrow sliders must not narrow what is accepted: rotation still goes down to -3600
  // although its slider ends at -180.
  EXPECT_EQ(descriptor->params().find("rotation")->properties().real(kOfxParamPropMin), -3600);
  EXPECT_EQ(descriptor->params().find("animationStart")->properties().real(kOfxParamPropMax),
            86400);
  EXPECT_EQ(descriptor->params().find("skyTimeScale")->properties().real(kOfxParamPropMin), -1e7);
}

// The encoding a new effect starts with: the linear one in a host that composites in linear
// light, known by its name, sRGB in any other.
TEST(HostDefaults, LinearCompositorsStartInLinearLight) {
  // The name must match as a whole: one that merely begins with a known name gets sRGB, as does an
  // empty one.
  const struct {
    const char* host;
    int encoding;
  } cases[] = {
      {"fr.inria.Natron", 0},
      {"uk.co.thefoundry.nuke", 0},
      {"org.kde.kdenlive", 1},
      {"fr.inria.Natron.other", 1},
      {"", 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.host);
    Session session;
    // Has to come before the description, because the default is fixed when the parameter is
    // declared.
    session.host.presentAs(test.host);
    host::Effect described{session.host};
    host::Effect descriptor{session.host, described};
    ASSERT_NO_FATAL_FAILURE(
        session.describeIn(described, descriptor, kOfxImageEffectContextGeneral));
    const host::Param& encoding = descriptor.params().at("encoding");
    EXPECT_EQ(encoding.properties().integer(kOfxParamPropDefault), test.encoding);
    // A new instance takes its starting value from the descriptor, which is how the default
    // reaches the user.
    host::Effect instance(session.host, descriptor, kOfxImageEffectContextGeneral);
    EXPECT_EQ(instance.params().at("encoding").value(), host::ParamValue(test.encoding));
  }
}

TEST_F(Description, DeclaresTheSkySummaryAsReadOnlyText) {
  const auto descriptor = inContext(kOfxImageEffectContextGeneral);
  const host::PropertySet& props = descriptor->params().at("skySummary").properties();
  EXPECT_EQ(props.string(kOfxParamPropStringMode), kOfxParamStringIsLabel);
  EXPECT_EQ(props.string(kOfxParamPropParent), "skyPlace");
  // The plug-in fills in this text itself, so a change to it must not be saved, start a render or
  // become an undo step.
  for (const char* flag : {kOfxParamPropAnimates, kOfxParamPropPersistant,
                           kOfxParamPropEvaluateOnChange, kOfxParamPropCanUndo}) {
    EXPECT_EQ(props.integer(flag), 0) << flag;
  }
  // Hidden at first; the plug-in reveals it while the sky mode is on.
  EXPECT_EQ(props.integer(kOfxParamPropSecret), 1);
}

TEST_F(Description, ListsTheLookNamesAsTheLookOptions) {
  const auto descriptor = inContext(kOfxImageEffectContextFilter);
  const Strings options =
      std::get<Strings>(descriptor->params().find("preset")->properties().values(
          kOfxParamPropChoiceOption));
  // Sixteen options match the look indices 0 to 15. Fatal, because front() and back() need a list
  // that is not empty.
  ASSERT_EQ(options.size(), 16u);
  EXPECT_EQ(options.front(), "Full Moon \u2014 clear night");
  EXPECT_EQ(options.back(), "New Moon");
  EXPECT_EQ(descriptor->params().find("quality")->properties().values(kOfxParamPropChoiceOption),
            host::Values(Strings{"Draft", "Standard", "High"}));
}

}  // namespace
}  // namespace tavrin::test
