/*
 * Holds the control table to the Settings record, the choice enumerators and the look names that
 * must agree with it. Each row points at its field through a member pointer; fieldIndex turns that
 * into a position, which is looked up in a hand-written list of the declared order. Other tests
 * find rows by name through row and compare option labels, ranges and group sizes. The expected
 * names and counts are written out here, so adding or moving a control means updating them along
 * with the table.
 */
#include "look/controls.h"

#include <cstddef>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "look/choices.h"

namespace tavrin {
namespace {

// The names of the rows owning the Settings fields, in the fields' declared order, which
// differs from the table order. The first field, `look`, belongs to the row "preset".
const std::vector<std::string> kDeclaredOrder = {
    "preset", "event", "phase", "earthshine", "relief", "renderModel", "detail", "centerX", "centerY",
    "diameter", "rotation", "longitude", "latitude", "sizing", "verticalFov",
    "angularDiameter", "softness", "integration", "maskStrength", "maskInvert", "tint",
    "phaseOrientation", "surfaceRoll", "rotationSpeed", "phaseSpeed", "animationStart",
    "skyBrightness", "skyWarmth", "brightness", "contrast", "saturation", "warmth",
    "timeOfDay", "atmosphere", "altitude", "halo", "haloWidth", "clouds", "cloudScale",
    "cloudSpeed", "cloudSoftness", "eclipseProgress", "shadowRadius", "shadowOffset",
    "penumbra", "bloodBrightness", "bloodRedness", "sunRadius", "corona", "coronaLength",
    "solarOffset", "output", "encoding", "hdrWhite", "quality", "opacity"};

// Position of the owned field among the record's doubles.
std::ptrdiff_t fieldIndex(const Control& control) {
  // Subtracting the address of the first field counts in doubles, so look gives 0, centerX gives 7
  // and rotation gives 10. The record must hold nothing but doubles for this to work, which the
  // static_assert on its size backs up.
  Settings settings;
  return &(settings.*control.member) - &settings.look;
}

const Control& row(const std::string& name) {
  for (const Control& control : controls()) {
    if (name == control.name) return control;
  }
  // Throwing makes a misspelled name fail the test instead of returning a reference to nothing.
  throw std::out_of_range(name);
}

TEST(Controls, HasOneRowPerFieldInDeclarationOrder) {
  const auto& table = controls();
  ASSERT_EQ(table.size(), 56u);
  // A field added to the record without a row stops the build here, before any test runs.
  static_assert(sizeof(Settings) == 56 * sizeof(double));
  EXPECT_STREQ(table.front().name, "preset");
  EXPECT_STREQ(table.back().name, "opacity");
  // Each call must return the same table and not a copy, so that references to its rows stay
  // usable.
  EXPECT_EQ(&controls(), &table);
  // The tint row is declared before rotation, the reverse of the record's order.
  EXPECT_STREQ(table[17].name, "tint");
  // In the record rotation is at index 10 and tint at 20, so code must not take a row's position
  // for its field's.
  EXPECT_STREQ(table[18].name, "rotation");
}

TEST(Controls, EveryFieldIsOwnedOnceByTheRowBearingItsName) {
  std::set<std::ptrdiff_t> owned;
  for (const Control& control : controls()) {
    SCOPED_TRACE(control.name);
    const std::ptrdiff_t index = fieldIndex(control);
    // Both bounds are asserted, not merely expected, because the index subscripts kDeclaredOrder
    // next.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 56);
    EXPECT_EQ(kDeclaredOrder[static_cast<std::size_t>(index)], control.name);
    // The insertion fails if an earlier row already owns the field.
    EXPECT_TRUE(owned.insert(index).second);
  }
  // 56 different indices, all from 0 to 55, leave no field without a row.
  EXPECT_EQ(owned.size(), 56u);
}

TEST(Controls, TextsAreSetAndRangesOrdered) {
  for (const Control& control : controls()) {
    SCOPED_TRACE(control.name);
    // Asserted first, since building a std::string from a null pointer is undefined.
    ASSERT_NE(control.label, nullptr);
    ASSERT_NE(control.hint, nullptr);
    EXPECT_NE(std::string(control.label), "");
    EXPECT_NE(std::string(control.hint), "");
    // The display range has to lie within the permitted one and may share its ends. Both must have
    // some width, so min equal to max fails.
    EXPECT_LT(control.min, control.max);
    EXPECT_LE(control.min, control.displayMin);
    EXPECT_LT(control.displayMin, control.displayMax);
    EXPECT_LE(control.displayMax, control.max);
  }
}

// The typed options the code branches on name the labels the host shows at their index.
TEST(Controls, ChoiceEnumeratorsNameTheirOptionLabels) {
  // The option is a double because choices are stored in Settings as doubles, like the other
  // fields.
  struct Case {
    const char* control;
    double option;
    const char* label;
  };
  const Case cases[] = {
      {"event", option(Event::moon), "Moon"},
      {"event", option(Event::lunarEclipse), "Lunar eclipse"},
      {"event", option(Event::solarEclipse), "Solar eclipse"},
      {"renderModel", option(RenderModel::standard), "Standard"},
      {"renderModel", option(RenderModel::physical), "Physical"},
      {"sizing", option(Sizing::manualDiameter), "Manual diameter"},
      {"sizing", option(Sizing::cameraFieldOfView), "Camera field of view"},
      {"integration", option(Integration::preserveSourceSky), "Preserve source sky"},
      {"integration", option(Integration::rebuildLocalSky), "Rebuild local sky"},
      {"integration", option(Integration::opaqueDisc), "Opaque disc"},
      {"maskInvert", option(MaskInvert::normal), "Normal"},
      {"maskInvert", option(MaskInvert::invert), "Invert"},
      {"output", option(Output::compositeOverSource), "Composite over source"},
      {"output", option(Output::transparentLayer), "Transparent layer"},
      {"output", option(Output::generatedSky), "Generated sky"},
      {"encoding", option(Encoding::linearRec709), "Linear Rec.709"},
      {"encoding", option(Encoding::srgb), "sRGB"},
      {"encoding", option(Encoding::rec709Gamma24), "Rec.709 gamma 2.4"},
      {"encoding", option(Encoding::acescg), "ACEScg"},
      {"encoding", option(Encoding::acescct), "ACEScct"},
      {"encoding", option(Encoding::linearRec2020), "Linear Rec.2020"},
      {"encoding", option(Encoding::rec2100Pq), "Rec.2100 PQ"},
      {"encoding", option(Encoding::rec2100Hlg), "Rec.2100 HLG"},
      {"encoding", option(Encoding::displayP3), "Display P3"},
      {"encoding", option(Encoding::aces2065), "ACES2065-1"},
      {"quality", option(Quality::draft), "Draft"},
      {"quality", option(Quality::standard), "Standard"},
      {"quality", option(Quality::high), "High"},
      {"preset", option(Look::fullMoon), "Full Moon \xE2\x80\x94 clear night"},
      {"preset", option(Look::warmHorizonMoon), "Warm horizon Moon"},
      {"preset", option(Look::partialLunarEclipse), "Lunar eclipse \xE2\x80\x94 partial"},
      {"preset", option(Look::bloodMoon), "Blood Moon \xE2\x80\x94 totality"},
      {"preset", option(Look::totalSolarEclipse), "Solar eclipse \xE2\x80\x94 totality"},
      {"preset", option(Look::partialSolarEclipse), "Solar eclipse \xE2\x80\x94 partial"},
      {"preset", option(Look::annularSolarEclipse), "Solar eclipse \xE2\x80\x94 annular"},
      {"preset", option(Look::newMoon), "New Moon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::string>& options = row(c.control).options;
    // Guards the subscript below: an enumerator beyond the options ends the test here.
    ASSERT_LT(c.option, static_cast<double>(options.size()));
    EXPECT_EQ(options[static_cast<std::size_t>(c.option)], c.label);
  }
  // Every option of the small choices has its enumerator; the last look is the last option.
  std::map<std::string, int> named;
  // Counts the cases for each control, such as 3 for quality and 10 for encoding. An option added
  // to the table without an enumerator and a case makes the count fall short. The preset is left
  // out because only 8 of its 16 looks have a case.
  for (const Case& c : cases) ++named[c.control];
  for (const auto& [control, count] : named) {
    if (control != "preset") {
      EXPECT_EQ(count, row(control).options.size()) << control;
    }
  }
  // With 16 looks the largest index is 15, so a look appended after New Moon fails here.
  EXPECT_EQ(option(Look::newMoon), row("preset").max);
}

TEST(Controls, GroupsHoldTheirCounts) {
  std::map<std::string, int> counts;
  // Counts rows under their group's name; a name seen for the first time starts at zero. The
  // expected counts add up to the table's 56 rows, and a control moved between groups changes two
  // of them.
  for (const Control& control : controls()) ++counts[groupRow(control.group).name];
  const std::map<std::string, int> expected = {
      {"look", 1}, {"moon", 6},      {"placement", 11}, {"light", 5}, {"sky", 3},
      {"air", 8},  {"animation", 3}, {"eclipse", 10},   {"finish", 9}};
  EXPECT_EQ(counts, expected);
}

TEST(Controls, ChoicesSpanTheirOptionIndices) {
  std::set<std::string> choices;
  for (const Control& control : controls()) {
    // Sliders have no option list to measure their range against.
    if (!control.isChoice()) continue;
    SCOPED_TRACE(control.name);
    choices.insert(control.name);
    EXPECT_EQ(control.min, 0);
    // The value is an index into the options, so the three of quality give a range of 0 to 2.
    EXPECT_EQ(control.max, static_cast<double>(control.options.size()) - 1);
  }
  const std::set<std::string> expected = {"preset",     "event",  "renderModel", "sizing",
                                          "integration", "maskInvert", "output", "encoding",
                                          "quality"};
  // Compares the whole set, so a control that gains or loses its options by mistake is caught,
  // which the loop alone would let through.
  EXPECT_EQ(choices, expected);
  EXPECT_EQ(row("quality").options, (std::vector<std::string>{"Draft", "Standard", "High"}));
}

TEST(Controls, LookOptionsAreTheLookNames) {
  const auto& names = lookNames();
  ASSERT_EQ(names.size(), 16u);
  // The names are one shared list, the same object on each call.
  EXPECT_EQ(&lookNames(), &names);
  // Compares contents and order, since the stored preset value is an index into this list.
  EXPECT_EQ(row("preset").options, names);
  // The escapes are the UTF-8 bytes of an em dash. The space after them also ends the last escape,
  // which would otherwise swallow a following hex digit such as the c of "clear".
  EXPECT_EQ(names.front(), "Full Moon \xE2\x80\x94 clear night");
  EXPECT_EQ(names[1], "Waxing crescent + earthshine");
  EXPECT_EQ(names[11], "Blood Moon \xE2\x80\x94 totality");
  EXPECT_EQ(names.back(), "New Moon");
  int dashed = 0;
  for (const std::string& name : names) {
    // Looks for the dash with a space on either side, so a name written with a plain hyphen or
    // without the spaces isn't counted and the total misses 6.
    if (name.find(" \xE2\x80\x94 ") != std::string::npos) ++dashed;
  }
  EXPECT_EQ(dashed, 6);
}

}  // namespace
}  // namespace tavrin
