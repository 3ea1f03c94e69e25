// Sky mode through the host: frames made from the real sky, manual frames untouched by the sky
// controls, unreadable times told to the user, the computed controls shown disabled, and the
// report a host asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "look/controls.h"
#include "look/settings.h"
#include "messages.h"
#include "ofx_message.h"
#include "ofx_param.h"
#include "plugin/render_scene.h"
#include "sky/sky_controls.h"

namespace tavrin::test {
namespace {

constexpr const char* nazasTime = "2024-04-08T18:17:00Z";

class SkyMode : public ::testing::Test {
 protected:
  host::Param& param(std::string_view name) const { return scene.effect().params().at(name); }

  void skyAt(const char* time, double latitude, double longitude, double elevation) const {
    param("skyMode").setValue(1);
    param("skyTime").setValue(std::string(time));
    param("siteLatitude").setValue(latitude);
    param("siteLongitude").setValue(longitude);
    param("siteElevation").setValue(elevation);
  }

  // Returns a copy of the pixels, so an earlier frame can be compared after the next render.
  std::vector<host::Rgba> rendered() const {
    EXPECT_EQ(scene.render(), kOfxStatOK);
    return snapshot(scene.frame());
  }

  // Reports a user's edit to the plug-in at time 0. Tests set the value first, so that the plug-in
  // finds the new one when it is told.
  OfxStatus changed(std::string_view name) const {
    return scene.plugin().instanceChanged(scene.effect(), kOfxChangeUserEdited, name, 0);
  }

  bool enabled(std::string_view name) const {
    return param(name).properties().integer(kOfxParamPropEnabled) != 0;
  }

  bool shown(std::string_view name) const {
    return param(name).properties().integer(kOfxParamPropSecret) == 0;
  }

  std::string summary() const { return std::get<std::string>(param("skySummary").value()); }

  // The message now standing against this instance, or nothing when there is none.
  std::optional<host::Message> notice() const {
    return scene.host().messages().persistent(scene.effect().handle());
  }

  RenderScene scene;
};

// The mode is left at its default here. The unreadable time must neither fail the frame nor leave
// a message, as it would in sky mode.
TEST_F(SkyMode, ManualFramesIgnoreTheSkyControls) {
  scene.set("phase", 0.3);
  const std::vector<host::Rgba> before = rendered();
  param("skyTime").setValue(std::string("not a time"));
  param("siteLatitude").setValue(-45.0);
  param("cameraRoll").setValue(30.0);
  param("skyTimeScale").setValue(60.0);
  param("skyEclipses").setValue(0);
  EXPECT_TRUE(std::ranges::equal(rendered(), before, sameBits));
  EXPECT_FALSE(notice().has_value());
}

TEST_F(SkyMode, RendersTheControlValuesOfTheRealSky) {
  skyAt(nazasTime, 25.29, -104.12, 1000);
  const std::vector<host::Rgba> sky = rendered();

  // The same frame in manual mode with the sky's values typed in.
  sky::SkyControls shot;
  shot.mode = 1;
  shot.time = nazasTime;
  shot.site = {25.29, -104.12, 1000};
  Settings manual;
  // Collects what the controls hold now, through each row's member pointer. These are the starting
  // values that the sky's results are laid over.
  for (const Control& control : controls()) {
    const host::ParamValue value = param(control.name).value();
    manual.*control.member = control.isChoice() ? std::get<int>(value) : std::get<double>(value);
  }
  const Settings derived = sky::frameSettings(manual, shot, 0);
  // Checks the example itself: without totality the comparison would cover less than intended.
  ASSERT_EQ(derived.event, 2);  // totality there
  // Back to manual before the derived values go in, so that the second frame comes from the typed
  // controls alone and must match bit for bit.
  param("skyMode").setValue(0);
  for (const Control& control : controls()) {
    scene.set(control.name, derived.*control.member);
  }
  EXPECT_TRUE(std::ranges::equal(rendered(), sky, sameBits));
}

TEST_F(SkyMode, AnUnreadableTimeFailsTheFrameUntilItIsFixed) {
  skyAt("2024-10-17 at dusk", 38.72, -9.14, 50);
  EXPECT_EQ(scene.render(), kOfxStatFailed);
  const std::optional<host::Message> told = notice();
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(told->type, kOfxMessageError);
  EXPECT_NE(told->text.find("skyTime"), std::string::npos) << told->text;
  EXPECT_NE(told->text.find("2024-10-17T21:40:00Z"), std::string::npos) << told->text;

  param("skyTime").setValue(std::string("2024-10-17 21:40"));
  EXPECT_EQ(scene.render(), kOfxStatOK);
  EXPECT_FALSE(notice().has_value());
}

// Each sky that cannot be had fails the frame with kOfxStatFailed, the render action's own
// status for a failure, and tells which control is wrong.
TEST_F(SkyMode, ASkyThatCannotBeHadFailsTheFrame) {
  const struct {
    const char* control;
    host::ParamValue value;
    const char* told;
  } cases[] = {
      {"skyTime", std::string("2024-10-17 at dusk"), "skyTime"},
      {"skyTime", std::string("1700-01-01T00:00Z"), "outside the years"},
      {"skyTimeScale", std::numeric_limits<double>::quiet_NaN(), "the time scale"},
      {"siteLatitude", std::numeric_limits<double>::quiet_NaN(), "the site latitude"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.told);
    skyAt(nazasTime, 25.29, -104.12, 1000);
    param("skyTimeScale").setValue(1.0);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    param(test.control).setValue(test.value);
    EXPECT_EQ(scene.render(), kOfxStatFailed);
    const std::optional<host::Message> told = notice();
    ASSERT_TRUE(told.has_value());
    EXPECT_NE(told->text.find(test.told), std::string::npos) << told->text;
  }
}

TEST_F(SkyMode, ComputedControlsAreShownDisabled) {
  param("skyMode").setValue(1);
  ASSERT_EQ(changed("skyMode"), kOfxStatOK);
  for (const std::string_view name : sky::skyComputed) {
    EXPECT_FALSE(enabled(name)) << name;
  }
  EXPECT_FALSE(enabled("eclipseProgress"));
  EXPECT_TRUE(enabled("brightness"));
  EXPECT_TRUE(enabled("penumbra"));

  param("skyEclipses").setValue(0);
  ASSERT_EQ(changed("skyEclipses"), kOfxStatOK);
  EXPECT_FALSE(enabled("eclipseProgress"));  // the event as set: Moon
  EXPECT_FALSE(enabled("phase"));
  param("event").setValue(1);
  ASSERT_EQ(changed("event"), kOfxStatOK);
  EXPECT_TRUE(enabled("eclipseProgress"));

  param("skyMode").setValue(0);
  ASSERT_EQ(changed("skyMode"), kOfxStatOK);
  EXPECT_TRUE(enabled("phase"));
  EXPECT_TRUE(enabled("event"));
}

// The read-only summary in the sky's group: hidden in manual mode, in sky mode the sky of the
// frame at the change's time, kept current by the sky controls and by the host's time.
TEST_F(SkyMode, TheSummaryShowsTheCurrentFramesSky) {
  EXPECT_FALSE(shown("skySummary"));
  skyAt(nazasTime, 25.29, -104.12, 1000);
  ASSERT_EQ(changed("skyMode"), kOfxStatOK);
  EXPECT_TRUE(shown("skySummary"));
  const std::string totality = summary();
  for (const char* line :
       {"Instant: 2024-04-08T18:17:00.000Z\n", "\nMoon: altitude ", "\nIlluminated: 0.0 %, ",
        "\nApparent diameter: 0.5", "\nSun: altitude ", "\nTotal solar eclipse, magnitude 1.0"}) {
    EXPECT_NE(totality.find(line), std::string::npos) << line << " in\n" << totality;
  }

  // A lunation later (29.53 days) the Moon is new again, without the eclipse.
  param("skyTime").setValue(std::string("2024-05-08T06:59:00Z"));
  ASSERT_EQ(changed("skyTime"), kOfxStatOK);
  const std::string lunationLater = summary();
  EXPECT_NE(lunationLater, totality);
  EXPECT_NE(lunationLater.find("\nNo eclipse"), std::string::npos) << lunationLater;

  param("siteLatitude").setValue(-33.9);
  ASSERT_EQ(changed("siteLatitude"), kOfxStatOK);
  const std::string southern = summary();
  EXPECT_NE(southern, lunationLater);

  // Ten minutes of frames later at 24 frames a second and a minute per second.
  param("skyTimeScale").setValue(60.0);
  ASSERT_EQ(changed("skyTimeScale"), kOfxStatOK);
  ASSERT_EQ(scene.plugin().instanceChanged(scene.effect(), kOfxChangeTime, "phase", 240),
            kOfxStatOK);
  EXPECT_NE(summary().find("Instant: 2024-05-08T07:09:00.000Z"), std::string::npos) << summary();

  param("skyTime").setValue(std::string("soon"));
  ASSERT_EQ(changed("skyTime"), kOfxStatOK);
  EXPECT_NE(summary().find("skyTime"), std::string::npos) << summary();

  param("skyMode").setValue(0);
  ASSERT_EQ(changed("skyMode"), kOfxStatOK);
  EXPECT_FALSE(shown("skySummary"));
}

// The summary is written from instance-changed only, kept off the host's undo history, and
// written again only when it changes.
TEST_F(SkyMode, TheSummaryIsNeverWrittenByARenderNorUndone) {
  skyAt(nazasTime, 25.29, -104.12, 1000);
  ASSERT_EQ(changed("skyMode"), kOfxStatOK);
  host::ParamSet& set = scene.effect().params();
  set.clearUndoSteps();
  const std::size_t written = set.writesMade();
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(scene.render(frame), kOfxStatOK);
  }
  EXPECT_EQ(set.writesMade(), written);

  for (int frame = 0; frame < 500; ++frame) {
    ASSERT_EQ(scene.plugin().instanceChanged(scene.effect(), kOfxChangeTime, "phase", frame),
              kOfxStatOK);
  }
  EXPECT_EQ(set.writesMade(), written + 499);  // frame 0 is shown already
  EXPECT_TRUE(set.undoSteps().empty());
  ASSERT_EQ(scene.plugin().instanceChanged(scene.effect(), kOfxChangeTime, "phase", 499),
            kOfxStatOK);
  EXPECT_EQ(set.writesMade(), written + 499);
}

TEST_F(SkyMode, TheReportButtonWritesTheFramesSky) {
  skyAt(nazasTime, 25.29, -104.12, 1000);
  // The edit notice for the button is what fills `skyReportText`; no render is needed.
  ASSERT_EQ(changed("skyReport"), kOfxStatOK);
  const std::string report = std::get<std::string>(param("skyReportText").value());
  EXPECT_EQ(report.front(), '{');
  EXPECT_EQ(report.back(), '}');
  // The report writes the time out to milliseconds, so 18:17:00Z reads 18:17:00.000Z.
  EXPECT_NE(report.find("\"utc\":\"2024-04-08T18:17:00.000Z\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"event\":2"), std::string::npos) << report;

  // An unreadable time fails the button with the same status as a render.
  param("skyTime").setValue(std::string("soon"));
  EXPECT_EQ(changed("skyReport"), kOfxStatErrValue);
}

}  // namespace
}  // namespace tavrin::test
