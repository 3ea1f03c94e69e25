#include "look/acting_controls.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "look/choices.h"
#include "look/controls.h"

namespace tavrin {
namespace {

// The controls that do not act with these values.
std::set<std::string> idle(const PanelValues& values) {
  std::set<std::string> names;
  for (const Control& control : controls()) {
    if (!acts(control.name, values)) {
      names.insert(control.name);
    }
  }
  return names;
}

PanelValues manual(Event event, Sizing sizing) {
  PanelValues values;
  values.settings.event = option(event);
  values.settings.sizing = option(sizing);
  return values;
}

PanelValues skyMode(bool eclipses, Event event = Event::moon) {
  PanelValues values = manual(event, Sizing::manualDiameter);
  values.skyMode = true;
  values.skyEclipses = eclipses;
  return values;
}

using Names = std::set<std::string>;
const Names lunar{"shadowRadius", "shadowOffset", "penumbra", "bloodBrightness", "bloodRedness"};
const Names solar{"sunRadius", "corona", "coronaLength", "solarOffset"};

Names joined(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(part.begin(), part.end());
  return all;
}

Names skyComputedNames(bool eclipses) {
  Names names(skyComputed.begin(), skyComputed.end());
  if (eclipses) names.insert(skyEclipseComputed.begin(), skyEclipseComputed.end());
  return names;
}

TEST(ActingControls, EachSizingEventAndSkyModeIdlesExactlyItsControls) {
  const struct {
    const char* what;
    PanelValues values;
    Names idle;
  } cases[] = {
      {"manual diameter, Moon", manual(Event::moon, Sizing::manualDiameter),
       joined({{"verticalFov", "angularDiameter", "eclipseProgress"}, lunar, solar})},
      {"camera, Moon", manual(Event::moon, Sizing::cameraFieldOfView),
       joined({{"diameter", "eclipseProgress"}, lunar, solar})},
      {"manual diameter, lunar eclipse", manual(Event::lunarEclipse, Sizing::manualDiameter),
       joined({{"verticalFov", "angularDiameter"}, solar})},
      {"camera, solar eclipse", manual(Event::solarEclipse, Sizing::cameraFieldOfView),
       joined({{"diameter"}, lunar})},
      // The sky decides the event: the eclipse looks may act, the geometry is the sky's.
      {"sky, real eclipses", skyMode(true),
       joined({skyComputedNames(true), {"diameter", "animationStart"}})},
      // The event as set decides again; the sky still sizes the Moon from the camera.
      {"sky, eclipses as set, Moon", skyMode(false),
       joined({skyComputedNames(false),
               {"diameter", "animationStart", "eclipseProgress"},
               lunar,
               solar})},
      {"sky, eclipses as set, solar", skyMode(false, Event::solarEclipse),
       joined({skyComputedNames(false), {"diameter", "animationStart"}, lunar})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(idle(test.values), test.idle);
  }
}

TEST(ActingControls, EveryRuleNamesARowOfTheControlTable) {
  for (const ActingRule& rule : actingRules()) {
    EXPECT_TRUE(controlIndex(rule.control).has_value()) << rule.control;
    EXPECT_NE(rule.acts, nullptr) << rule.control;
  }
  const std::vector<std::string_view>& governed = governedControls();
  EXPECT_EQ(std::set<std::string_view>(governed.begin(), governed.end()).size(), governed.size());
  EXPECT_TRUE(acts("brightness", skyMode(true)));
}

}  // namespace
}  // namespace tavrin
