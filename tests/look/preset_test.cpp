/*
 * Checks the records preset() returns for the indices 0 to 15 by counting the fields that depart
 * from the defaults and by comparing phase with a table. Validation must leave these records
 * unchanged. Relations between looks and indices outside the range have tests of their own.
 */
#include "look/preset.h"

#include <climits>

#include <gtest/gtest.h>

#include "look/controls.h"
#include "look/validated.h"

namespace tavrin {
namespace {

// Fields other than `preset` in which a record differs from the defaults.
int changedFields(const Settings& settings) {
  const Settings base;
  int changed = 0;
  for (const Control& control : controls()) {
    // preset holds the index and so differs for 15 of the 16 looks; counting it would blur the
    // number of real changes.
    if (control.member != &Settings::preset && settings.*control.member != base.*control.member) {
      ++changed;
    }
  }
  return changed;
}

TEST(Preset, EachLookChangesItsFieldsAndPhase) {
  // Look 14 counts 6: event, atmosphere, halo, sunRadius, corona and solarOffset.
  const int changes[16] = {0, 4, 1, 1, 1, 1, 2, 4, 3, 5, 4, 5, 3, 4, 6, 1};
  const double phases[16] = {0.5,  0.095, 0.25, 0.37, 0.63, 0.75, 0.91, 0.34,
                             0.43, 0.5,   0.5,  0.5,  0.5,  0.5,  0.5,  0};
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const Settings look = preset(i);
    EXPECT_EQ(look.preset, i);
    EXPECT_EQ(changedFields(look), changes[i]);
    EXPECT_EQ(look.phase, phases[i]);
    EXPECT_EQ(validated(look), look);
  }
}

TEST(Preset, FirstLookIsTheDefaultRecord) { EXPECT_EQ(preset(0), Settings{}); }

TEST(Preset, SolarVariationsStartFromTotality) {
  Settings partial = preset(12);
  partial.preset = 13;
  partial.eclipseProgress = 0.34;
  EXPECT_EQ(preset(13), partial);

  const Settings annular = preset(14);
  EXPECT_EQ(annular.event, 2);
  EXPECT_EQ(annular.atmosphere, 0.03);
  EXPECT_EQ(annular.halo, 0);
  EXPECT_EQ(annular.sunRadius, 1.06);
  EXPECT_EQ(annular.corona, 0.2);
  EXPECT_EQ(annular.solarOffset, 0);
}

TEST(Preset, OnlyTheHorizonLookLowersTheMoon) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(preset(i).altitude, i == 9 ? 4 : 45) << i;
  }
}

TEST(Preset, IndicesOutsideTheLooksClampOnlyTheIndex) {
  EXPECT_EQ(preset(-1), preset(0));
  EXPECT_EQ(preset(INT_MIN), preset(0));
  // Only the index is clamped to 15. phase stays at the default 0.5, whereas preset(15) has 0.
  Settings last;
  last.preset = 15;
  EXPECT_EQ(preset(16), last);
  EXPECT_EQ(preset(INT_MAX), last);
}

}  // namespace
}  // namespace tavrin
