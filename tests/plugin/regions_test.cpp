// Region of definition, regions of interest and clip preferences.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

using host::Doubles;

constexpr double infinity = std::numeric_limits<double>::infinity();

// The comparison is exact, and a NaN edge equals nothing. Being local to this namespace, it is not
// found by the lookup inside EXPECT_EQ, so the tests wrap it in EXPECT_TRUE.
bool operator==(const OfxRectD& a, const OfxRectD& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

OfxRectD regionOf(const RenderScene& scene, OfxStatus expected = kOfxStatOK) {
  // Starts from a rectangle no test here expects, so an action that reports success without
  // filling it in fails the caller's comparison.
  OfxRectD region{-1, -1, -1, -1};
  EXPECT_EQ(scene.plugin().regionOfDefinition(scene.effect(), 0, &region), expected);
  return region;
}

TEST(Regions, OfAGeneratorAreTheProjectExtent) {
  const RenderScene scene(kOfxImageEffectContextGenerator);
  host::PropertySet& project = scene.effect().properties();
  // The 96 by 54 project is shifted whole: 10 + 96 = 106 and -5 + 54 = 49.
  project.put(kOfxImageEffectPropProjectOffset, Doubles{10, -5});
  EXPECT_TRUE(regionOf(scene) == (OfxRectD{10, -5, 106, 49}));

  // A host that answers neither size nor offset.
  project.forget(kOfxImageEffectPropProjectSize);
  project.forget(kOfxImageEffectPropProjectOffset);
  EXPECT_TRUE(regionOf(scene) == (OfxRectD{0, 0, 1920, 1080}));
}

TEST(Regions, FollowTheSourceOnceItIsConnected) {
  const RenderScene scene;
  EXPECT_TRUE(regionOf(scene) == (OfxRectD{0, 0, 96, 54}));
  scene.source().connect(imageFormat());
  // Differs from the project extent on every side, so the next check shows which of the two was
  // answered.
  scene.source().setRegionOfDefinition({-20, 4, 200, 100});
  EXPECT_TRUE(regionOf(scene) == (OfxRectD{-20, 4, 200, 100}));
  scene.source().disconnect();
  EXPECT_TRUE(regionOf(scene) == (OfxRectD{0, 0, 96, 54}));

  // A host that cannot say whether the source is connected is not taken to mean no.
  scene.host().faults().getterStatus = {{kOfxImageClipPropConnected, kOfxStatErrUnknown}};
  regionOf(scene, kOfxStatErrUnknown);
}

struct SourceRegion {
  const char* name;
  OfxRectD region;
  OfxStatus status;
};

// The limit applies to each coordinate, not to the extent: 1e9 itself passes, though that last
// region is 2e9 wide, while 1.5e9 is refused. A width of zero, from 5 to 5, is refused as well.
constexpr SourceRegion sourceRegions[] = {
    {"infinite", {-infinity, 0, 96, 54}, kOfxStatErrValue},
    {"not a number", {0, 0, std::numeric_limits<double>::quiet_NaN(), 54}, kOfxStatErrValue},
    {"beyond 1e9", {0, 0, 96, 1.5e9}, kOfxStatErrValue},
    {"empty", {5, 0, 5, 54}, kOfxStatErrValue},
    {"inverted", {0, 54, 96, 0}, kOfxStatErrValue},
    {"at 1e9", {-1e9, 0, 1e9, 54}, kOfxStatOK},
};

// The region actions and the render, which frames its scene by that region, alike.
TEST(Regions, RefuseSourceRegionsThatAreNotFiniteAndPositive) {
  for (const SourceRegion& test : sourceRegions) {
    SCOPED_TRACE(test.name);
    const RenderScene scene;
    scene.source().connect(imageFormat(), uniform({0, 0, 0, 1}));
    scene.source().setRegionOfDefinition(test.region);
    regionOf(scene, test.status);
    host::Answers regions;
    EXPECT_EQ(scene.plugin().regionsOfInterest(scene.effect(), 0, {0, 0, 8, 8}, &regions),
              test.status);
    // The 8 by 8 window is valid in itself, so a refusal here comes from the source's region.
    EXPECT_EQ(scene.render({0, {1, 1}, {0, 0, 8, 8}}), test.status);
  }
}

struct Interest {
  const char* context;
  std::vector<std::string> clips;  // the inputs whose regions are set
};

TEST(Regions, OfInterestAreTheWholeRegionOfDefinition) {
  const Interest cases[] = {
      {kOfxImageEffectContextFilter, {"Source"}},
      {kOfxImageEffectContextGeneral, {"Holdout", "Source"}},
      {kOfxImageEffectContextGenerator, {}},
  };
  for (const Interest& test : cases) {
    SCOPED_TRACE(test.context);
    const RenderScene scene(test.context);
    host::Answers expected;
    for (const std::string& clip : test.clips) {
      expected.emplace(kOfxImageClipPropRoI + clip, Doubles{0, 0, 96, 54});
    }
    host::Answers regions;
    // The host asks for an area of 10 by 2, yet the answer must cover the full 96 by 54, the
    // project extent while no source is connected.
    EXPECT_EQ(scene.plugin().regionsOfInterest(scene.effect(), 3, {10, 10, 20, 12}, &regions),
              kOfxStatOK);
    // Comparing whole maps also catches a region set for a clip the case does not list; a
    // generator must answer none.
    EXPECT_EQ(regions, expected);
  }
}

TEST(Regions, ClipPreferencesAskForPremultipliedRgbaOnly) {
  const RenderScene scene;
  scene.set("output", 1);
  host::Answers preferences;
  EXPECT_EQ(scene.plugin().clipPreferences(scene.effect(), &preferences), kOfxStatOK);
  // An additional preference would fail the comparison too. Frame varying tells the host that the
  // output can change over time even when no input does.
  const host::Answers expected{
      {"OfxImageClipPropComponents_Output", host::Strings{kOfxImageComponentRGBA}},
      {kOfxImageEffectPropPreMultiplication, host::Strings{kOfxImagePreMultiplied}},
      {kOfxImageEffectFrameVarying, host::Ints{1}},
  };
  EXPECT_EQ(preferences, expected);
}

TEST(Regions, FailWithTheHostsStatusWhenItWillNotTakeTheAnswer) {
  const RenderScene scene;
  // Both faults can be set together because each property belongs to a different action, which
  // must return its own status.
  scene.host().faults().setterStatus = {
      {kOfxImageEffectPropRegionOfDefinition, kOfxStatErrBadIndex},
      {kOfxImageEffectFrameVarying, kOfxStatErrUnknown}};
  regionOf(scene, kOfxStatErrBadIndex);
  host::Answers preferences;
  EXPECT_EQ(scene.plugin().clipPreferences(scene.effect(), &preferences), kOfxStatErrUnknown);
}

}  // namespace
}  // namespace tavrin::test
