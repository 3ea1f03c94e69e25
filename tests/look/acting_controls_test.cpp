/*
 * Checks which panel controls take effect for given settings, by gathering the names of the idle
 * ones and comparing them with a set put together from named groups. The values come from manual
 * or skyMode, idle asks acts about each row of the control table, and joined merges the expected
 * groups. Whole sets are compared, so a control that idles unexpectedly fails a case just as one
 * that acts unexpectedly does. The last test ties the rules back to the table's names.
 */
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
  // Walks the whole control table and not just the rules, so a control without a rule is checked
  // too.
  std::set<std::string> names;
  for (const Control& control : controls()) {
    if (!acts(control.name, values)) {
      names.insert(control.name);
    }
  }
  return names;
}

// Sets event and sizing alone; the other settings keep their defaults, which the expected sets
// rely on for the encoding.
PanelValues manual(Event event, Sizing sizing) {
  PanelValues values;
  values.settings.event = option(event);
  values.settings.sizing = option(sizing);
  return values;
}

// The sizing is manual on purpose: the sky cases still expect diameter to idle, which shows that
// sky mode overrides this setting.
PanelValues skyMode(bool eclipses, Event event = Event::moon) {
  PanelValues values = manual(event, Sizing::manualDiameter);
  values.skyMode = true;
  values.skyEclipses = eclipses;
  return values;
}

using Names = std::set<std::string>;
// The looks of one kind of eclipse each. eclipseProgress is in neither group because both kinds
// use it; the cases for the plain Moon list it separately.
const Names lunar{"shadowRadius", "shadowOffset", "penumbra", "bloodBrightness", "bloodRedness"};
const Names solar{"sunRadius", "corona", "coronaLength", "solarOffset"};
// The HDR white, idle in the default encoding (sRGB) as in every other but PQ.
const Names hdr{"hdrWhite"};

Names joined(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(part.begin(), part.end());
  return all;
}

// Built from the same lists that the sky code exports, so a name added there is expected here
// without an edit. The second list counts only when the sky also decides the eclipses.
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
       joined({{"verticalFov", "angularDiameter", "eclipseProgress"}, lunar, solar, hdr})},
      {"camera, Moon", manual(Event::moon, Sizing::cameraFieldOfView),
       joined({{"diameter", "eclipseProgress"}, lunar, solar, hdr})},
      {"manual diameter, lunar eclipse", manual(Event::lunarEclipse, Sizing::manualDiameter),
       joined({{"verticalFov", "angularDiameter"}, solar, hdr})},
      {"camera, solar eclipse", manual(Event::solarEclipse, Sizing::cameraFieldOfView),
       joined({{"diameter"}, lunar, hdr})},
      // The sky decides the event: the eclipse looks may act, the geometry is the sky's.
      {"sky, real eclipses", skyMode(true),
       joined({skyComputedNames(true), {"diameter", "animationStart"}, hdr})},
      // The event as set decides again; the sky still sizes the Moon from the camera.
      {"sky, eclipses as set, Moon", skyMode(false),
       joined({skyComputedNames(false),
               {"diameter", "animationStart", "eclipseProgress"},
               lunar,
               solar,
               hdr})},
      {"sky, eclipses as set, solar", skyMode(false, Event::solarEclipse),
       joined({skyComputedNames(false), {"diameter", "animationStart"}, lunar, hdr})},
  };
  // As an example, the camera case with a solar eclipse idles diameter, the lunar looks and the
  // HDR white, and leaves eclipseProgress and the solar looks acting.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(idle(test.values), test.idle);
  }
}

// The HDR white acts in Rec.2100 PQ alone, whatever the sky mode; no other control follows the
// encoding.
TEST(ActingControls, HdrWhiteActsOnlyInPq) {
  // The baseline is taken in the default encoding, so it already contains hdrWhite.
  const Names others = idle(manual(Event::moon, Sizing::manualDiameter));
  // Relies on the encodings running from 0 without gaps and on aces2065 being the last; one added
  // after it would go untested until this bound moves.
  for (int encoding = 0; encoding <= static_cast<int>(Encoding::aces2065); ++encoding) {
    SCOPED_TRACE(encoding);
    const bool pq = encoding == static_cast<int>(Encoding::rec2100Pq);
    for (PanelValues values : {manual(Event::moon, Sizing::manualDiameter), skyMode(true)}) {
      values.settings.encoding = encoding;
      EXPECT_EQ(acts("hdrWhite", values), pq);
    }
    PanelValues values = manual(Event::moon, Sizing::manualDiameter);
    values.settings.encoding = encoding;
    // PQ takes exactly one name out of the baseline, and another encoding must leave it as it is.
    Names expected = others;
    if (pq) expected.erase("hdrWhite");
    EXPECT_EQ(idle(values), expected);
  }
}

TEST(ActingControls, EveryRuleNamesARowOfTheControlTable) {
  for (const ActingRule& rule : actingRules()) {
    // Rules refer to controls by name, so a rename in the table would otherwise leave a rule that
    // governs nothing.
    EXPECT_TRUE(controlIndex(rule.control).has_value()) << rule.control;
    EXPECT_NE(rule.acts, nullptr) << rule.control;
  }
  const std::vector<std::string_view>& governed = governedControls();
  // A set drops repeats, so equal sizes mean that no control is listed twice.
  EXPECT_EQ(std::set<std::string_view>(governed.begin(), governed.end()).size(), governed.size());
  EXPECT_TRUE(acts("brightness", skyMode(true)));
}

}  // namespace
}  // namespace tavrin
