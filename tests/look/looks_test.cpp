/*
 * Checks the Settings record that lookSettings() builds for a look index. The main test rebuilds
 * the 16 records from the defaults and a list of changes, then compares them field by field
 * through the control table, so a look that touches an unlisted field fails with that field's
 * name. The other tests pin down single relations: the first look is the default record, the solar
 * variations grow out of totality, and an index outside the list still gives a record.
 */
#include "look/looks.h"

#include <climits>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "look/choices.h"
#include "look/controls.h"
#include "look/validated.h"

namespace tavrin {
namespace {

// Returns a reference into the caller's record, so it can be assigned through and must not outlive
// that record. The string_view makes == compare characters; on two plain pointers it would compare
// addresses.
double& field(Settings& settings, const char* name) {
  for (const Control& control : controls()) {
    if (std::string_view(control.name) == name) return settings.*control.member;
  }
  throw std::out_of_range(name);
}

struct Change {
  const char* field;
  double value;
};

// Every look is the default record with its index and the values listed for it, all in range.
TEST(Looks, EachLookDiffersFromTheDefaultsInItsListedFieldsOnly) {
  const double lunar = option(Event::lunarEclipse);
  const double solar = option(Event::solarEclipse);
  const std::vector<Change> solarTotality = {
      {"event", solar}, {"atmosphere", 0.03}, {"halo", 0}};
  // Takes the list by value and puts totality's three changes in front, so a look's own values are
  // assigned later and would win if both named a field. The annular look ends up with six changes.
  const auto solarWith = [&](std::vector<Change> more) {
    more.insert(more.begin(), solarTotality.begin(), solarTotality.end());
    return more;
  };
  const std::vector<std::vector<Change>> looks = {
      {},
      {{"phase", 0.095}, {"earthshine", 0.012}, {"timeOfDay", 19.4}, {"atmosphere", 0.18}},
      {{"phase", 0.25}},
      {{"phase", 0.37}},
      {{"phase", 0.63}},
      {{"phase", 0.75}},
      {{"phase", 0.91}, {"earthshine", 0.01}},
      {{"phase", 0.34}, {"timeOfDay", 13}, {"atmosphere", 0.55}, {"halo", 0}},
      {{"phase", 0.43}, {"timeOfDay", 18.5}, {"atmosphere", 0.35}},
      {{"warmth", 0.14}, {"timeOfDay", 18.1}, {"atmosphere", 0.8}, {"altitude", 4}, {"halo", 0.09}},
      {{"event", lunar}, {"eclipseProgress", 0.29}, {"shadowOffset", 0.3}, {"atmosphere", 0.08}},
      {{"event", lunar},
       {"brightness", 0.7},
       {"bloodBrightness", 0.13},
       {"shadowOffset", 0.08},
       {"atmosphere", 0.05}},
      solarTotality,
      solarWith({{"eclipseProgress", 0.34}}),
      solarWith({{"sunRadius", 1.06}, {"corona", 0.2}, {"solarOffset", 0}}),
      {{"phase", 0}},
  };
  // The position in the list is the look index: entry 1 has phase 0.095 and entry 15, the new
  // Moon, has phase 0.
  for (std::size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(i);
    Settings expected;
    expected.look = static_cast<double>(i);
    for (const Change& change : looks[i]) field(expected, change.field) = change.value;
    const Settings look = lookSettings(static_cast<int>(i));
    for (const Control& control : controls()) {
      EXPECT_EQ(look.*control.member, expected.*control.member) << control.name;
    }
    // Validation must return the record unchanged, which means that no value lies outside its
    // row's range and that choices are whole numbers.
    EXPECT_EQ(validated(look), look);
  }
}

TEST(Looks, FirstLookIsTheDefaultRecord) { EXPECT_EQ(lookSettings(0), Settings{}); }

TEST(Looks, SolarVariationsStartFromTotality) {
  const auto of = [](Look look) { return lookSettings(static_cast<int>(look)); };
  Settings partial = of(Look::totalSolarEclipse);
  // The index is part of the record, so it has to change along with the one differing value before
  // the two can be equal.
  partial.look = option(Look::partialSolarEclipse);
  partial.eclipseProgress = 0.34;
  EXPECT_EQ(of(Look::partialSolarEclipse), partial);

  const Settings annular = of(Look::annularSolarEclipse);
  EXPECT_EQ(annular.event, option(Event::solarEclipse));
  EXPECT_EQ(annular.atmosphere, 0.03);
  EXPECT_EQ(annular.halo, 0);
  EXPECT_EQ(annular.sunRadius, 1.06);
  EXPECT_EQ(annular.corona, 0.2);
  EXPECT_EQ(annular.solarOffset, 0);
}

TEST(Looks, OnlyTheHorizonLookLowersTheMoon) {
  for (int i = 0; i < 16; ++i) {
    const bool horizon = static_cast<Look>(i) == Look::warmHorizonMoon;
    EXPECT_EQ(lookSettings(i).altitude, horizon ? 4 : 45) << i;
  }
}

TEST(Looks, IndicesOutsideTheLooksClampOnlyTheIndex) {
  EXPECT_EQ(lookSettings(-1), lookSettings(0));
  EXPECT_EQ(lookSettings(INT_MIN), lookSettings(0));
  // An index past the end gets look 15 but default values elsewhere. That is not the record of
  // look 15 itself, which lists a phase of 0.
  Settings last;
  last.look = 15;
  EXPECT_EQ(lookSettings(16), last);
  EXPECT_EQ(lookSettings(INT_MAX), last);
}

}  // namespace
}  // namespace tavrin
