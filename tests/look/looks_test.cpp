#include "look/looks.h"

#include <climits>

#include <gtest/gtest.h>

#include "look/controls.h"
#include "look/validated.h"

namespace tavrin {
namespace {

// Fields other than `look` in which a record differs from the defaults.
int changedFields(const Settings& settings) {
  const Settings base;
  int changed = 0;
  for (const Control& control : controls()) {
    if (control.member != &Settings::look && settings.*control.member != base.*control.member) {
      ++changed;
    }
  }
  return changed;
}

TEST(Looks, EachLookChangesItsFieldsAndPhase) {
  const int changes[16] = {0, 4, 1, 1, 1, 1, 2, 4, 3, 5, 4, 5, 3, 4, 6, 1};
  const double phases[16] = {0.5,  0.095, 0.25, 0.37, 0.63, 0.75, 0.91, 0.34,
                             0.43, 0.5,   0.5,  0.5,  0.5,  0.5,  0.5,  0};
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const Settings look = lookSettings(i);
    EXPECT_EQ(look.look, i);
    EXPECT_EQ(changedFields(look), changes[i]);
    EXPECT_EQ(look.phase, phases[i]);
    EXPECT_EQ(validated(look), look);
  }
}

TEST(Looks, FirstLookIsTheDefaultRecord) { EXPECT_EQ(lookSettings(0), Settings{}); }

TEST(Looks, SolarVariationsStartFromTotality) {
  const auto of = [](Look look) { return lookSettings(static_cast<int>(look)); };
  Settings partial = of(Look::totalSolarEclipse);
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
  Settings last;
  last.look = 15;
  EXPECT_EQ(lookSettings(16), last);
  EXPECT_EQ(lookSettings(INT_MAX), last);
}

}  // namespace
}  // namespace tavrin
