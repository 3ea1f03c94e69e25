// The mapping of the sky to the Moon's controls, checked against directions worked out on the
// observer's horizon, independently of the position angles the mapping uses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "look/settings.h"
#include "sky/degrees.h"
#include "sky/instant.h"
#include "sky/sky_controls.h"
#include "sky/horizon.h"

namespace tavrin::sky {
namespace {

// Where the rendered Moon puts its bright limb and its north pole on screen, from the
// renderer's conventions: Moon space turned clockwise by `rotation`; the Sun at
// −phaseOrientation in Moon space, turned round above half phase; lunar north up.
double renderedLimb(const Settings& s) {
  const double moonSpace = -s.phaseOrientation + (s.phase > 0.5 ? 180.0 : 0.0);
  return moonSpace - s.rotation;
}
double renderedNorth(const Settings& s) { return 90.0 - s.rotation; }

SkyControls shot(const char* time, Site site, double roll = 0) {
  SkyControls c;
  c.mode = 1;
  c.time = time;
  c.site = site;
  c.cameraRoll = roll;
  return c;
}

TEST(SkySettings, BrightLimbTowardTheSunNorthTowardTheAxis) {
  struct Case {
    const char* time;
    Site site;
  };
  // Waxing and waning, north and south of the equator; refraction moves where the Moon is
  // seen, not where its light comes from, so the directions are those without it.
  const Case cases[] = {
      {"2024-04-15T23:00Z", {38.72, -9.14, 50}},     // first quarter, evening, Lisbon
      {"2024-04-01T11:00Z", {38.72, -9.14, 50}},     // last quarter, morning
      {"2024-04-12T07:30Z", {-33.87, 151.21, 20}},   // crescent, Sydney
      {"2024-10-20T19:00Z", {-33.87, 151.21, 20}},   // gibbous, southern morning
      {"2024-10-14T20:00Z", {40.0, -105.0, 1600}},   // gibbous, Denver afternoon
  };
  for (const Case& c : cases) {
    const SkyControls controls = shot(c.time, c.site);
    const SkyView v = skyView(frameInstant(controls, 0), c.site);
    const Settings s = skySettings(Settings{}, v, controls);
    EXPECT_NEAR(wrap180(renderedLimb(s) - test::screenAngleOfSun(v)), 0, 0.01) << c.time;
    // The celestial pole's direction, turned eastward (counter-clockwise) by P′.
    const double north = test::screenAngleOfNorth(v, c.site.latitude);
    EXPECT_NEAR(wrap180(renderedNorth(s) - north), 0, 0.01) << c.time;
    EXPECT_EQ(s.surfaceRoll, 0);
    EXPECT_DOUBLE_EQ(s.longitude, v.librationLongitude);
    EXPECT_DOUBLE_EQ(s.latitude, -v.librationLatitude);
  }
}

TEST(SkySettings, PhaseAndTimeOfDay) {
  const Site lisbon{38.72, -9.14, 50};
  const SkyControls controls = shot("2024-04-15T19:13Z", lisbon);
  const SkyView v = skyView(frameInstant(controls, 0), lisbon);
  const Settings s = skySettings(Settings{}, v, controls);
  EXPECT_NEAR(s.phase, 0.25, 0.005);
  EXPECT_NEAR((1 - std::cos(2 * std::numbers::pi * s.phase)) / 2, v.illuminated, 1e-12);
  EXPECT_EQ(s.sizing, 1);
  EXPECT_DOUBLE_EQ(s.angularDiameter, v.moonDiameter);
  // Just after sunset: dusk, a little after 18 on the sky's clock.
  EXPECT_LT(v.sun.altitude, 0);
  EXPECT_GT(s.timeOfDay, 18);
  EXPECT_LT(s.timeOfDay, 19);
}

TEST(SkySettings, CameraRollTurnsTheWholeMoon) {
  const Site lisbon{38.72, -9.14, 50};
  const SkyControls level = shot("2024-10-17T21:40Z", lisbon);
  const SkyControls tilted = shot("2024-10-17T21:40Z", lisbon, 10);
  const SkyView v = skyView(frameInstant(level, 0), lisbon);
  const Settings a = skySettings(Settings{}, v, level);
  const Settings b = skySettings(Settings{}, v, tilted);
  EXPECT_NEAR(wrap180(renderedNorth(b) - renderedNorth(a)), 10, 1e-9);
  EXPECT_NEAR(wrap180(renderedLimb(b) - renderedLimb(a)), 10, 1e-9);
}

TEST(SkySettings, RealEclipsesBecomeTheEvent) {
  const Site nazas{25.29, -104.12, 1000};
  SkyControls solar = shot("2024-04-08T18:17Z", nazas);
  Settings s = frameSettings(Settings{}, solar, 0);
  EXPECT_EQ(s.event, 2);
  // Total: the Sun smaller than the Moon and within the Moon's edge.
  EXPECT_LT(s.sunRadius, 1);
  EXPECT_LT(std::hypot((s.eclipseProgress - 0.5) * 5.2, s.solarOffset) + s.sunRadius, 1);
  // Totality darkens the sky to night although the Sun stands 70° high.
  const auto cosHour = [](const Settings& at) {
    return std::cos((at.timeOfDay - 12) * std::numbers::pi / 12);
  };
  EXPECT_LE(cosHour(s), -0.12 + 1e-9);
  const double totalHour = cosHour(s);

  const Site north{29.79, -104.12, 1000};
  s = frameSettings(Settings{}, shot("2024-04-08T18:17Z", north), 0);
  EXPECT_EQ(s.event, 2);
  EXPECT_GT(std::hypot((s.eclipseProgress - 0.5) * 5.2, s.solarOffset) + s.sunRadius, 1);
  EXPECT_GT(cosHour(s), totalHour);
  EXPECT_LT(cosHour(s), 0.35);  // dimmer than the full day of an uncovered Sun at 70°

  const Site denver{39.74, -104.99, 1600};
  Settings manual;
  manual.penumbra = 0.3;
  s = frameSettings(manual, shot("2022-11-08T10:59Z", denver), 0);
  EXPECT_EQ(s.event, 1);
  // The umbra covers the whole Moon: the axis within Rs − 1 of the centre.
  const double cx = (1.5 + s.shadowRadius + s.penumbra) * (2 * s.eclipseProgress - 1);
  EXPECT_LT(std::hypot(cx, s.shadowOffset), s.shadowRadius - 1);
  EXPECT_EQ(s.penumbra, 0.3);

  // An ordinary night, and the box off.
  manual.event = 2;
  EXPECT_EQ(frameSettings(manual, shot("2024-10-17T21:40Z", denver), 0).event, 0);
  solar.eclipses = 0;
  EXPECT_EQ(frameSettings(manual, solar, 0).event, 2);
  EXPECT_EQ(frameSettings(manual, solar, 0).eclipseProgress, manual.eclipseProgress);
}

TEST(SkySettings, ManualModeIsTheManualSettings) {
  Settings manual;
  manual.phase = 0.3;
  manual.rotation = 12;
  SkyControls controls;
  controls.time = "not a time";
  EXPECT_EQ(frameSettings(manual, controls, 5), manual);
}

TEST(SkySettings, EachFrameMovesOnByTheTimeScale) {
  SkyControls controls = shot("2024-10-17T21:40Z", Site{});
  controls.timeScale = 60;
  const double start = frameInstant(controls, 0);
  EXPECT_NEAR((frameInstant(controls, 2) - start) * 86400, 120, 1e-4);
}

TEST(SkySettings, BadTimesNameTheFieldAndTheForm) {
  for (const char* time : {"", "yesterday", "2024-10-17", "17/10/2024 21:40",
                           "1799-12-31T23:59Z", "2151-01-01T00:00Z"}) {
    try {
      static_cast<void>(frameSettings(Settings{}, shot(time, Site{}), 0));
      ADD_FAILURE() << time;
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("skyTime"), std::string::npos) << message;
      EXPECT_NE(message.find("2024-10-17T21:40:00Z"), std::string::npos) << message;
    }
  }
  // A frame that runs out of the supported years fails as well.
  SkyControls late = shot("2150-12-31T23:00Z", Site{});
  late.timeScale = 3600;
  EXPECT_NO_THROW(static_cast<void>(frameInstant(late, 0)));
  EXPECT_THROW(static_cast<void>(frameInstant(late, 2)), std::invalid_argument);
  SkyControls lost = shot("2024-10-17T21:40Z", Site{std::nan(""), 0, 0});
  EXPECT_THROW(static_cast<void>(frameSettings(Settings{}, lost, 0)), std::invalid_argument);
}

}  // namespace
// The instance reads the sky's parameters by these positions.
TEST(SkyControlTable, EachParamIsTheRowOfItsName) {
  const std::pair<SkyParam, const char*> cases[] = {
      {SkyParam::mode, "skyMode"},
      {SkyParam::time, "skyTime"},
      {SkyParam::timeScale, "skyTimeScale"},
      {SkyParam::siteLatitude, "siteLatitude"},
      {SkyParam::siteLongitude, "siteLongitude"},
      {SkyParam::siteElevation, "siteElevation"},
      {SkyParam::cameraRoll, "cameraRoll"},
      {SkyParam::eclipses, "skyEclipses"},
  };
  ASSERT_EQ(skyControls().size(), std::size(cases));
  for (const auto& [param, name] : cases) {
    EXPECT_STREQ(skyControls()[static_cast<std::size_t>(param)].name, name);
  }
}

}  // namespace tavrin::sky
