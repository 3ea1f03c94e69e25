// Apply look, as a host sees it: the user chooses a look and presses "applyLook"; the plug-in
// writes through the parameter suite and the host records its undo history.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "effect.h"
#include "look/controls.h"
#include "look/looks.h"
#include "look/settings.h"
#include "ofx_image_effect.h"
#include "param_set.h"
#include "plugin/render_scene.h"
#include "plugin/session.h"
#include "suites.h"

namespace tavrin::host {

// Lets GoogleTest show a write that does not match in words, such as "phase = 0.095". It lives in
// tavrin::host because GoogleTest finds PrintTo through the namespace of the argument's type.
void PrintTo(const ParamWrite& write, std::ostream* out) {
  *out << write.param << " = ";
  // The generic lambda is instantiated for each type a value can hold, so a type added there must
  // be streamable too.
  std::visit([out](auto value) { *out << value; }, write.value);
  if (write.key) {
    *out << " (key at " << *write.key << ")";
  }
}

}  // namespace tavrin::host

namespace tavrin::test {
namespace {

using host::ParamWrite;
using host::UndoStep;
using Writes = std::vector<ParamWrite>;

constexpr const char* label = "Apply Tavrin look";
constexpr OfxStatus refused = kOfxStatErrUnsupported;  // what a failing host call answers

// The shot's controls: the look itself, the rendering model, placement, animation, compositing
// and quality.
const std::set<std::string, std::less<>> neverWritten{
    "preset", "renderModel",
    "centerX", "centerY", "diameter", "sizing", "verticalFov", "angularDiameter", "rotation",
    "longitude", "latitude", "surfaceRoll", "phaseOrientation",
    "rotationSpeed", "phaseSpeed", "animationStart",
    "softness", "integration", "maskStrength", "maskInvert", "output", "encoding", "hdrWhite",
    "quality", "opacity"};

// What applying `look` writes, in table order, leaving out `animated` controls.
Writes writesOf(const Settings& look, const std::set<std::string, std::less<>>& animated = {}) {
  Writes writes;
  for (const Control& control : controls()) {
    // A control left out gives no entry at all, rather than an unchanged value. With nothing
    // animated, a look comes to 31 entries.
    if (neverWritten.contains(control.name) || animated.contains(control.name)) {
      continue;
    }
    const double value = look.*control.member;
    // Settings holds a choice as a double, but the host receives an int. The comparison covers the
    // type as well as the number, so an int 1 would not match a double 1.0. The empty last member
    // says that a plain value is set, not a key.
    writes.push_back({control.name,
                      control.isChoice() ? host::ParamValue(static_cast<int>(value))
                                         : host::ParamValue(value),
                      {}});
  }
  return writes;
}

// Runs each test on a created instance of the general context. Tests change parameters directly,
// as the host does, which adds no undo step, so whatever undoSteps() returns came from the
// plug-in.
class ApplyLook : public GeneralInstance {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function; this check stops here
    // too, before an effect that may not exist is used.
    ASSERT_NO_FATAL_FAILURE(GeneralInstance::SetUp());
    ASSERT_EQ(session.plugin.createInstance(*effect), kOfxStatOK);
  }

  void TearDown() override {
    // A test may end with a fault still injected, as the brightness one does. Clearing it first
    // lets the plug-in be destroyed by a host that works again.
    session.host.faults() = {};
    EXPECT_EQ(session.plugin.destroyInstance(*effect), kOfxStatOK);
  }

  host::ParamSet& params() { return effect->params(); }
  host::Param& param(std::string_view name) { return params().at(name); }

  // The user picks a look in "Look": the host sets it and tells the plug-in.
  OfxStatus choose(int look) {
    param("preset").setValue(look);
    return session.plugin.instanceChanged(*effect, kOfxChangeUserEdited, "preset", 0);
  }
  OfxStatus press() {
    return session.plugin.instanceChanged(*effect, kOfxChangeUserEdited, "applyLook", 0);
  }
  OfxStatus apply(int look) {
    // A failure while choosing is returned without pressing, so the caller sees the first status
    // that went wrong.
    const OfxStatus chosen = choose(look);
    return chosen != kOfxStatOK ? chosen : press();
  }

  // The only undo step recorded, which must be the plug-in's edit block.
  Writes onlyBlock() {
    const std::vector<UndoStep> steps = params().undoSteps();
    EXPECT_EQ(steps.size(), 1u);
    // EXPECT_EQ does not stop the function, and ASSERT_EQ cannot be used in one that returns a
    // value, so this guard keeps steps[0] from being read when there is none.
    if (steps.size() != 1) {
      return {};
    }
    EXPECT_TRUE(steps[0].block);
    EXPECT_EQ(steps[0].label, label);
    return steps[0].writes;
  }
};

// Starts from values that differ from the base: relief, atmosphere and event must be overwritten,
// while diameter belongs to the shot and must survive.
TEST_F(ApplyLook, WaxingCrescentSetsItsValuesAndTheBaseEverywhereElseInOneEditBlock) {
  param("relief").setValue(2.0);
  param("atmosphere").setValue(1.0);
  param("event").setValue(1);
  param("diameter").setValue(0.2);

  ASSERT_EQ(apply(1), kOfxStatOK);
  // A default Settings is the base. Look 1 departs from it in these four values; the other 27
  // writes carry base values, which is what takes relief from 2.0 back to 0.0.
  Settings expected;
  expected.phase = 0.095;
  expected.earthshine = 0.012;
  expected.timeOfDay = 19.4;
  expected.atmosphere = 0.18;
  const Writes writes = onlyBlock();
  EXPECT_EQ(writes, writesOf(expected));
  EXPECT_EQ(writes.size(), 31u);
  EXPECT_FALSE(params().editing());

  EXPECT_EQ(param("phase").value(), host::ParamValue(0.095));
  EXPECT_EQ(param("relief").value(), host::ParamValue(0.0));
  EXPECT_EQ(param("event").value(), host::ParamValue(0));
  EXPECT_EQ(param("diameter").value(), host::ParamValue(0.2));
  EXPECT_EQ(param("preset").value(), host::ParamValue(1));
}

// Looks do not pile up. Look 8 moves timeOfDay to 18.5, and look 2, which has no time of its own,
// brings back the base 23.0. Each press is an undo step of its own, hence two.
TEST_F(ApplyLook, FirstQuarterAfterBlueHourRestoresTheBaseSky) {
  ASSERT_EQ(apply(8), kOfxStatOK);
  EXPECT_EQ(param("timeOfDay").value(), host::ParamValue(18.5));
  ASSERT_EQ(apply(2), kOfxStatOK);
  EXPECT_EQ(param("phase").value(), host::ParamValue(0.25));
  EXPECT_EQ(param("timeOfDay").value(), host::ParamValue(23.0));
  EXPECT_EQ(param("atmosphere").value(), host::ParamValue(0.15));
  EXPECT_EQ(params().undoSteps().size(), 2u);
}

// A single key is enough to count as animated: event has one, phase has two, and both drop out of
// the block, leaving 29 of the 31 writes.
TEST_F(ApplyLook, LeavesKeyframedControlsAlone) {
  param("phase").setKey(0, 0.1);
  param("phase").setKey(48, 0.9);
  param("event").setKey(0, 1);
  const auto phaseKeys = param("phase").keys();

  ASSERT_EQ(apply(1), kOfxStatOK);
  EXPECT_EQ(onlyBlock(), writesOf(lookSettings(1), {"phase", "event"}));
  // The whole key list is compared, so a key moved, added or changed in value would show, not just
  // a different count.
  EXPECT_EQ(param("phase").keys(), phaseKeys);
  EXPECT_EQ(param("event").keyCount(), 1u);
  EXPECT_EQ(param("earthshine").value(), host::ParamValue(0.012));
}

TEST_F(ApplyLook, EveryLookWritesItsValuesAndNeverTheShotsControls) {
  param("diameter").setValue(0.2);
  param("rotationSpeed").setValue(3.0);
  param("output").setValue(1);
  param("encoding").setValue(2);
  param("quality").setValue(2);
  param("opacity").setValue(0.5);
  param("renderModel").setValue(1);
  for (int look = 0; look < 16; ++look) {
    SCOPED_TRACE(lookNames()[static_cast<std::size_t>(look)]);
    // All looks are applied to the same instance, so each one also has to replace what the look
    // before it left. Clearing the history keeps onlyBlock down to the current press.
    params().clearUndoSteps();
    ASSERT_EQ(apply(look), kOfxStatOK);
    const Writes writes = onlyBlock();
    EXPECT_EQ(writes, writesOf(lookSettings(look)));
    for (const ParamWrite& write : writes) {
      EXPECT_FALSE(neverWritten.contains(write.param)) << write.param;
    }
  }
  EXPECT_EQ(param("diameter").value(), host::ParamValue(0.2));
  EXPECT_EQ(param("rotationSpeed").value(), host::ParamValue(3.0));
  EXPECT_EQ(param("output").value(), host::ParamValue(1));
  EXPECT_EQ(param("encoding").value(), host::ParamValue(2));
  EXPECT_EQ(param("quality").value(), host::ParamValue(2));
  EXPECT_EQ(param("opacity").value(), host::ParamValue(0.5));
  EXPECT_EQ(param("renderModel").value(), host::ParamValue(1));
}

TEST_F(ApplyLook, IgnoresEveryOtherChange) {
  struct Change {
    const char* reason;
    const char* name;
  };
  constexpr Change others[] = {
      {kOfxChangePluginEdited, "applyLook"},
      {kOfxChangeTime, "applyLook"},
      {"", "applyLook"},
      {kOfxChangeUserEdited, "phase"},
      {kOfxChangeUserEdited, "applylook"},
      {kOfxChangeUserEdited, ""},
  };
  // Look 11 would set event to 1, so if one of these changes were taken for a press, the check on
  // event below would fail as well as the one on the undo history.
  param("preset").setValue(11);
  for (const Change& change : others) {
    SCOPED_TRACE(std::string(change.reason) + " / " + change.name);
    EXPECT_EQ(session.plugin.instanceChanged(*effect, change.reason, change.name, 0), kOfxStatOK);
  }
  // Choosing a look is not pressing the button; arguments the host cannot give are empty.
  EXPECT_EQ(choose(12), kOfxStatOK);
  // Here the action arrives with no argument set at all, so there is neither a reason nor a name
  // to read.
  EXPECT_EQ(session.plugin.action(kOfxActionInstanceChanged, effect->handle(), nullptr),
            kOfxStatOK);
  EXPECT_TRUE(params().undoSteps().empty());
  EXPECT_EQ(param("event").value(), host::ParamValue(0));

  // An effect the plug-in holds no instance for.
  host::Effect stranger(session.host, descriptor, kOfxImageEffectContextGeneral);
  // This effect never went through createInstance. The answer is the default reply, unlike the OK
  // given for a change that is merely ignored on a known instance.
  EXPECT_EQ(session.plugin.instanceChanged(stranger, kOfxChangeUserEdited, "applyLook", 0),
            kOfxStatReplyDefault);
  EXPECT_TRUE(stranger.params().undoSteps().empty());
}

TEST_F(ApplyLook, AHostRefusingBrightnessKeepsTheEarlierValuesAndClosesTheBlock) {
  // This refuses one parameter only; the rest of the host keeps working, so the writes ahead of
  // brightness succeed.
  session.host.faults().paramSetStatus = {{"brightness", kOfxStatErrValue}};
  EXPECT_EQ(apply(1), kOfxStatErrValue);
  EXPECT_FALSE(params().editing());
  Writes before = writesOf(lookSettings(1));
  // Writes follow table order and stop at the first refusal, so just the eight ahead of brightness
  // remain. The check on the last name catches a reordered table.
  before.resize(8);  // event to detail, tint, skyBrightness, skyWarmth
  EXPECT_EQ(before.back().param, "skyWarmth");
  EXPECT_EQ(onlyBlock(), before);
  EXPECT_EQ(param("phase").value(), host::ParamValue(0.095));
  // timeOfDay comes after brightness, so it keeps its base 23.0 and never reaches the 19.4 of look
  // 1.
  EXPECT_EQ(param("timeOfDay").value(), host::ParamValue(23.0));
}

TEST_F(ApplyLook, HostFailuresAreReturnedAndNoBlockIsLeftOpen) {
  struct Failure {
    const char* what;
    std::function<void(host::Faults&)> inject;
    std::optional<std::size_t> written;  // the writes inside the block; none without a block
  };
  // The cases follow the course of a press: read the look, open the block, ask each control for
  // its keys and write it, close the block. Contrast fails after nine writes, the eight before
  // brightness and brightness itself; a refused end comes after all 31.
  const Failure failures[] = {
      {"preset unreadable", [](host::Faults& f) { f.paramGetStatus = {{"preset", refused}}; },
       std::nullopt},
      {"edit refused", [](host::Faults& f) { f.editBeginStatus = refused; }, std::nullopt},
      {"keys of contrast unknown",
       [](host::Faults& f) { f.paramGetStatus = {{"contrast", refused}}; }, 9},
      {"edit end refused", [](host::Faults& f) { f.editEndStatus = refused; }, 31},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    params().clearUndoSteps();
    // The look is chosen while the host still works, so the injected fault meets the press alone.
    ASSERT_EQ(choose(1), kOfxStatOK);
    failure.inject(session.host.faults());
    EXPECT_EQ(press(), refused);
    // Must be read before the faults are cleared on the next line, which would lose it.
    const bool endRefused = session.host.faults().editEndStatus.has_value();
    session.host.faults() = {};
    const std::vector<UndoStep> steps = params().undoSteps();
    ASSERT_EQ(steps.size(), failure.written ? 1u : 0u);
    if (failure.written) {
      EXPECT_EQ(steps[0].writes.size(), *failure.written);
    }
    // Only a host that refuses to end the block keeps it open.
    EXPECT_EQ(params().editing(), endRefused);
    // With the fault gone the host accepts the end. Without this call the block would stay open
    // into whatever runs next.
    if (endRefused) {
      ASSERT_EQ(host::parameterSuite().paramEditEnd(params().handle()), kOfxStatOK);
    }
  }
}

// An option the host answers outside the look list is an error, not the default look.
TEST_F(ApplyLook, ALookOutsideTheListIsRefusedBeforeAnythingIsWritten) {
  // -1 and 16 lie just outside the valid 0 to 15, and 15 shows that the last look is still
  // accepted.
  const struct {
    int answered;
    OfxStatus status;
  } cases[] = {
      {-1, kOfxStatErrValue},
      {16, kOfxStatErrValue},
      {std::numeric_limits<int>::max(), kOfxStatErrValue},
      {15, kOfxStatOK},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.answered);
    params().clearUndoSteps();
    // Overrides only what the host answers when asked for the choice, so the plug-in meets an
    // index that no option has.
    session.host.faults().choiceAnswers = {{"preset", test.answered}};
    EXPECT_EQ(press(), test.status);
    EXPECT_EQ(params().undoSteps().size(), test.status == kOfxStatOK ? 1u : 0u);
    EXPECT_FALSE(params().editing());
  }
}

// Frames of an applied look, as the celestial layer alone: the scene's disc, 10.8 pixels in
// radius, sits at the centre of the 96 × 54 frame.
constexpr double discX = 48;
constexpr double discY = 27;
constexpr double discRadius = 10.8;

// The mean premultiplied colour of the pixels whose centres lie between `inner` and `outer`
// disc radii from the disc's centre.
host::Rgba ringMean(const host::Image& image, double inner, double outer) {
  std::array<double, 4> sum{};
  int count = 0;
  for (int y = 0; y < 54; ++y) {
    for (int x = 0; x < 96; ++x) {
      // Distances are taken from pixel centres: pixel (48, 27) has its centre at (48.5, 27.5),
      // about 0.71 pixels or 0.065 radii from the middle.
      const double r = std::hypot(x + 0.5 - discX, y + 0.5 - discY) / discRadius;
      // The outer bound is excluded, so rings that share a bound share no pixel.
      if (r >= inner && r < outer) {
        const host::Rgba pixel = image.pixel(x, y);
        for (int c = 0; c < 4; ++c) {
          sum[c] += pixel[c];
        }
        ++count;
      }
    }
  }
  host::Rgba mean{};
  for (int c = 0; c < 4; ++c) {
    // The ring must contain at least one pixel centre, because the sums are divided by the count.
    mean[c] = static_cast<float>(sum[c] / count);
  }
  return mean;
}

// The Rec.709 luminance weights, which add up to 1.
double luminance(const host::Rgba& p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

// The scene's frame after pressing Apply look with `look` chosen (none: the default look);
// the next render overwrites it.
const host::Image& layerWith(const RenderScene& scene, std::optional<int> look) {
  scene.set("output", 1);
  if (look) {
    scene.set("preset", *look);
    // The applied look stays in the scene, so a frame of the default look has to be rendered
    // before any other.
    EXPECT_EQ(scene.plugin().instanceChanged(scene.effect(), kOfxChangeUserEdited, "applyLook", 0),
              kOfxStatOK);
  }
  EXPECT_EQ(scene.render(), kOfxStatOK);
  return scene.frame();
}

TEST(AppliedLookFrames, BloodMoonIsRedderAndDarkerThanTheDefaultLook) {
  const RenderScene scene;
  const host::Rgba full = ringMean(layerWith(scene, std::nullopt), 0, 0.8);
  const host::Rgba blood = ringMean(layerWith(scene, 11), 0, 0.8);
  EXPECT_LT(luminance(blood), 0.25 * luminance(full));
  // A ratio of red to green does not depend on brightness, so the darker disc alone cannot satisfy
  // this.
  EXPECT_GT(blood[0] / blood[1], 2 * (full[0] / full[1]));
  EXPECT_GT(blood[0], blood[2]);
}

TEST(AppliedLookFrames, SolarTotalityIsADarkDiscInsideACorona) {
  const RenderScene scene;
  const host::Image& defaultLayer = layerWith(scene, std::nullopt);
  // Both means are taken before the eclipse is rendered, since defaultLayer refers to the frame
  // that the render overwrites. The bound 0.8 stays clear of the disc's edge, and 1.15 to 1.6
  // radii, about 12.4 to 17.3 pixels, lies outside it but within the frame.
  const double fullDisc = luminance(ringMean(defaultLayer, 0, 0.8));
  const double fullRing = luminance(ringMean(defaultLayer, 1.15, 1.6));
  const host::Image& eclipse = layerWith(scene, 12);
  const host::Rgba disc = ringMean(eclipse, 0, 0.8);
  const host::Rgba ring = ringMean(eclipse, 1.15, 1.6);
  EXPECT_LT(luminance(disc), 0.02 * fullDisc);
  EXPECT_GT(disc[3], 0.99f);  // the dark Moon still hides what lies behind it
  EXPECT_GT(luminance(ring), 5 * fullRing);
}

}  // namespace
}  // namespace tavrin::test
