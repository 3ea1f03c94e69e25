// Which controls a host sees enabled: after create-instance and after each instance-changed,
// for each sizing, event, encoding and sky mode; and the sky's summary shown in sky mode only.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "look/controls.h"
#include "ofx_param.h"
#include "plugin/session.h"

namespace tavrin::test {
namespace {

using Names = std::set<std::string>;

const Names lunar{"shadowRadius", "shadowOffset", "penumbra", "bloodBrightness", "bloodRedness"};
const Names solar{"sunRadius", "corona", "coronaLength", "solarOffset"};
// Idle in every encoding but Rec.2100 PQ; an unknown host defaults to sRGB.
const Names hdr{"hdrWhite"};
// What the sky mode computes, eclipses aside.
const Names skyGeometry{"phase",    "phaseOrientation", "rotation",      "longitude",
                        "latitude", "surfaceRoll",      "sizing",        "angularDiameter",
                        "altitude", "timeOfDay",        "rotationSpeed", "phaseSpeed"};
const Names skyEclipses{"event",        "eclipseProgress", "shadowRadius",
                        "shadowOffset", "solarOffset",     "sunRadius"};

Names joined(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(part.begin(), part.end());
  return all;
}

// The values a case sets, by control name (choices by option index).
struct Setting {
  const char* control;
  int value;
};

struct Case {
  const char* what;
  std::vector<Setting> settings;
  Names disabled;
};

const Case cases[] = {
    {"defaults: manual diameter, Moon",
     {},
     joined({{"verticalFov", "angularDiameter", "eclipseProgress"}, lunar, solar, hdr})},
    {"camera field of view",
     {{"sizing", 1}},
     joined({{"diameter", "eclipseProgress"}, lunar, solar, hdr})},
    {"lunar eclipse", {{"event", 1}}, joined({{"verticalFov", "angularDiameter"}, solar, hdr})},
    {"solar eclipse, camera", {{"event", 2}, {"sizing", 1}}, joined({{"diameter"}, lunar, hdr})},
    {"Rec.2100 PQ",
     {{"encoding", 6}},
     joined({{"verticalFov", "angularDiameter", "eclipseProgress"}, lunar, solar})},
    {"sky mode, real eclipses",
     {{"skyMode", 1}},
     joined({skyGeometry, skyEclipses, {"diameter", "animationStart"}, hdr})},
    {"sky mode, eclipses as set",
     {{"skyMode", 1}, {"skyEclipses", 0}},
     joined({skyGeometry, {"diameter", "animationStart", "eclipseProgress"}, lunar, solar, hdr})},
};

class ControlStates : public GeneralInstance {
 protected:
  Names disabled() const {
    Names names;
    for (const Control& control : controls()) {
      if (effect->params().at(control.name).properties().integer(kOfxParamPropEnabled) == 0) {
        names.insert(control.name);
      }
    }
    return names;
  }

  void apply(const Case& test) const {
    for (const Setting& setting : test.settings) {
      effect->params().at(setting.control).setValue(setting.value);
    }
  }

  bool summaryShown() const {
    return effect->params().at("skySummary").properties().integer(kOfxParamPropSecret) == 0;
  }
};

TEST_F(ControlStates, AfterCreateInstance) {
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    host::Effect instance(session.host, descriptor, kOfxImageEffectContextGeneral);
    for (const Setting& setting : test.settings) {
      instance.params().at(setting.control).setValue(setting.value);
    }
    ASSERT_EQ(session.plugin.createInstance(instance), kOfxStatOK);
    Names names;
    for (const Control& control : controls()) {
      if (instance.params().at(control.name).properties().integer(kOfxParamPropEnabled) == 0) {
        names.insert(control.name);
      }
    }
    EXPECT_EQ(names, test.disabled);
    ASSERT_EQ(session.plugin.destroyInstance(instance), kOfxStatOK);
  }
}

// Each case follows the one before it in the same instance, as a user goes from one to the
// next; each change reaches the plug-in through instance-changed.
TEST_F(ControlStates, AfterEachInstanceChanged) {
  ASSERT_EQ(session.plugin.createInstance(*effect), kOfxStatOK);
  const char* const touched[] = {"sizing", "event", "encoding", "skyMode", "skyEclipses"};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    for (const char* name : touched) {
      effect->params().at(name).setValue(
          effect->params().at(name).properties().integer(kOfxParamPropDefault));
    }
    apply(test);
    const std::string_view changed =
        test.settings.empty() ? "sizing" : test.settings.back().control;
    ASSERT_EQ(session.plugin.instanceChanged(*effect, kOfxChangeUserEdited, changed, 0),
              kOfxStatOK);
    EXPECT_EQ(disabled(), test.disabled);
    EXPECT_EQ(summaryShown(), std::string_view(test.what).starts_with("sky mode"));
  }
  ASSERT_EQ(session.plugin.destroyInstance(*effect), kOfxStatOK);
}

// Apply look and keyframes still write a disabled control.
TEST_F(ControlStates, DisabledControlsStillTakeValues) {
  ASSERT_EQ(session.plugin.createInstance(*effect), kOfxStatOK);
  ASSERT_EQ(disabled().count("penumbra"), 1u);
  effect->params().at("preset").setValue(11);  // Blood Moon
  ASSERT_EQ(session.plugin.instanceChanged(*effect, kOfxChangeUserEdited, "applyLook", 0),
            kOfxStatOK);
  EXPECT_EQ(effect->params().at("event").value(), host::ParamValue(1));
  EXPECT_EQ(effect->params().at("bloodBrightness").value(), host::ParamValue(0.13));
  EXPECT_EQ(disabled().count("penumbra"), 0u);
  ASSERT_EQ(session.plugin.destroyInstance(*effect), kOfxStatOK);
}

}  // namespace
}  // namespace tavrin::test
