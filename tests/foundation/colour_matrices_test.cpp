#include "foundation/colour_matrices.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// The matrices OpenColorIO 2.1's ACES built-in transforms hold, as `ociowrite --colorspaces`
// prints them (15 significant digits): linear Rec.709 → AP1 (the inverse of
// "UTILITY - ACES-AP1_to_LINEAR-REC709_BFD"), AP1 → AP0 ("ACEScg_to_ACES2065-1"), AP0 → XYZ D65
// ("UTILITY - ACES-AP0_to_CIE-XYZ-D65_BFD"), and XYZ D65 → Rec.2020 and → P3-D65 (the matrices
// of "DISPLAY - CIE-XYZ-D65_to_REC.1886-REC.2020" and "… _to_G2.6-P3-D65").
constexpr Matrix3 ocioRec709ToAp1{{{{0.613097402401188, 0.339523146184106, 0.0473794514147066},
                                    {0.0701937224695819, 0.916353879057344, 0.0134523984730741},
                                    {0.0206155928822269, 0.109569772938135, 0.869814634179637}}}};
constexpr Matrix3 ocioAp1ToAp0{{{{0.695452241357452, 0.140678696470294, 0.163869062172254},
                                 {0.0447945633720377, 0.859671118456422, 0.0955343181715404},
                                 {-0.00552588255811354, 0.00402521030597866, 1.00150067225213}}}};
constexpr Matrix3 ocioAp0ToXyz{{{{0.938279849277255, -0.0044514458123614, 0.0166275235867762},
                                 {0.337368890787837, 0.729521566690265, -0.0668904574781023},
                                 {0.00117395084968588, -0.00371070640205256, 1.09159450631225}}}};
constexpr Matrix3 ocioXyzToRec2020{
    {{{1.71665118797127, -0.355670783776393, -0.25336628137366},
      {-0.666684351832489, 1.61648123663494, 0.0157685458139111},
      {0.0176398574453108, -0.0427706132578085, 0.942103121235475}}}};
constexpr Matrix3 ocioXyzToP3{{{{2.49349691194143, -0.931383617919124, -0.402710784450717},
                                {-0.829488969561575, 1.76266406031835, 0.0236246858419436},
                                {0.0358458302437845, -0.0761723892680418, 0.956884524007688}}}};

void expectMatrixNear(const Matrix3& actual, const Matrix3& expected, double tolerance) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "row " << i << ", column " << j;
    }
  }
}

TEST(ColourMatrices, FromRec709MatchOpenColorIOsAcesTransforms) {
  const Matrix3 rec709ToXyz = ocioAp0ToXyz * ocioAp1ToAp0 * ocioRec709ToAp1;
  struct Case {
    std::string space;
    Matrix3 derived;
    Matrix3 ocio;
  };
  const Case cases[] = {
      {"AP1 (ACEScg)", conversion(primaries::rec709, primaries::ap1), ocioRec709ToAp1},
      {"AP0 (ACES2065-1)", conversion(primaries::rec709, primaries::ap0),
       ocioAp1ToAp0 * ocioRec709ToAp1},
      {"Rec.2020", conversion(primaries::rec709, primaries::rec2020),
       ocioXyzToRec2020 * rec709ToXyz},
      {"P3-D65", conversion(primaries::rec709, primaries::p3d65), ocioXyzToP3 * rec709ToXyz},
      {"AP1 → AP0", conversion(primaries::ap1, primaries::ap0), ocioAp1ToAp0},
      {"AP0 → XYZ D65", bradford(primaries::acesWhite, primaries::d65) * rgbToXyz(primaries::ap0),
       ocioAp0ToXyz},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    expectMatrixNear(c.derived, c.ocio, 1e-7);
  }
}

TEST(ColourMatrices, WhiteMapsToWhiteAndInversesUndo) {
  const Primaries spaces[] = {primaries::rec709, primaries::rec2020, primaries::p3d65,
                              primaries::ap0, primaries::ap1};
  constexpr Matrix3 identity{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  for (const Primaries& space : spaces) {
    const Matrix3 m = conversion(primaries::rec709, space);
    const Rgb white = m({1, 1, 1});
    EXPECT_NEAR(white.r, 1, 1e-12);
    EXPECT_NEAR(white.g, 1, 1e-12);
    EXPECT_NEAR(white.b, 1, 1e-12);
    expectMatrixNear(inverse(m) * m, identity, 1e-14);
    // The luminance row of RGB → XYZ: Y of the white is 1.
    const Matrix3 toXyz = rgbToXyz(space);
    EXPECT_NEAR(toXyz.m[1][0] + toXyz.m[1][1] + toXyz.m[1][2], 1, 1e-14);
  }
  // Rec.709's own luminance weights come out of its primaries.
  const Matrix3 toXyz = rgbToXyz(primaries::rec709);
  EXPECT_NEAR(toXyz.m[1][0], 0.2126, 1e-4);
  EXPECT_NEAR(toXyz.m[1][1], 0.7152, 1e-4);
  EXPECT_NEAR(toXyz.m[1][2], 0.0722, 1e-4);
}

// A saturated Rec.709 colour lies outside no wider gamut; a saturated AP1 colour lies outside
// Rec.709, so taking it back gives a negative component, which is kept.
TEST(ColourMatrices, ColoursOutsideTheTargetGamutGoNegative) {
  const Rgb green = conversion(primaries::ap1, primaries::rec709)({0, 1, 0});
  EXPECT_LT(green.r, 0);
  EXPECT_LT(green.b, 0);
  const Rgb red = conversion(primaries::rec709, primaries::rec2020)({1, 0, 0});
  EXPECT_GT(red.r, 0);
  EXPECT_GT(red.g, 0);
  EXPECT_GT(red.b, 0);
}

}  // namespace
}  // namespace tavrin
