// What a render asks for: the checks of time, render scale, window and images with their
// statuses, the inputs fetched only where they are used, and the controls read at the time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

using host::Rgba;

// Serves as a bad time, a bad render scale and a bad frame rate in the tests below.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr Rgba grey{0.2f, 0.2f, 0.2f, 1};

// One row of the table: `setUp` changes a new scene, then `args` are rendered and must end with
// `status`.
struct Request {
  std::string name;
  std::function<void(const RenderScene&)> setUp;
  host::RenderArgs args;
  OfxStatus status;
  bool fetchesImages;  // whether the request gets as far as fetching the output

  // GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed
  // as raw bytes.
  friend void PrintTo(const Request& test, std::ostream* out) { *out << test.name; }
};

// Time 0 and render scale 1 are valid, so a row built with this can only be refused for its window
// or its setup.
host::RenderArgs window(OfxRectI w) { return {0, {1, 1}, w, kOfxImageFieldNone}; }

// Exactly the output's bounds, so rows using it test what their setup changed and not the window.
const host::RenderArgs whole = window(projectPixels);

// The lambda copies format and fill, since it runs long after this call has returned.
auto withSource(host::ImageFormat format, host::Fill fill = uniform(grey)) {
  return [=](const RenderScene& scene) { scene.source().connect(format, fill); };
}

// The default fill is half covered: alpha 0.5, no colour.
auto withHoldout(host::ImageFormat format, host::Fill fill = uniform({0, 0, 0, 0.5f})) {
  return [=](const RenderScene& scene) { scene.holdout().connect(format, fill); };
}

host::ImageFormat atAspect(double aspect) {
  host::ImageFormat format = imageFormat();
  format.pixelAspect = aspect;
  return format;
}

// Only the stated scale changes. The bounds stay 96 by 54, so a refusal is down to the scale and
// not to missing pixels.
host::ImageFormat atScale(double scale) {
  host::ImageFormat format = imageFormat();
  format.renderScale = {scale, scale};
  return format;
}

// Rows with `fetchesImages` false are refused on their arguments or controls alone. The others
// need the output image first, to compare its format or bounds with the request.
std::vector<Request> requests() {
  const auto nothing = [](const RenderScene&) {};
  // Option 1 of "output" is the transparent layer, which needs an alpha channel to be written to.
  // Neither RGB nor RGBA marked opaque offers one, so both formats must be refused.
  const auto transparentInto = [](const char* components, const char* premultiplication) {
    return [=](const RenderScene& scene) {
      host::ImageFormat format = imageFormat();
      format.components = components;
      format.premultiplication = premultiplication;
      scene.output().connect(format);
      scene.set("output", 1);
    };
  };
  // The bounds are 0 to 96 by 0 to 54 with exclusive upper edges: x2 = 97 is one column too many,
  // y2 = 55 one row. {5, 5, 5, 20} has no columns and {500, 5, 520, 5} no rows, so both succeed,
  // even though the second lies outside the bounds. The row at scale 0.5 asks for a fitting 48 by
  // 27 window, but the output image still says scale 1.
  return {
      {"time not a number", nothing, {nan, {1, 1}, projectPixels}, kOfxStatErrValue, false},
      {"time beyond 1e9", nothing, {2e9, {1, 1}, projectPixels}, kOfxStatErrValue, false},
      {"an unreadable control",
       [](const RenderScene& scene) {
         // The render must hand on the host's own status, so the row expects this same value back.
         scene.host().faults().paramGetStatus = {{"phase", kOfxStatErrBadIndex}};
       },
       whole, kOfxStatErrBadIndex, false},
      {"render scale 17", nothing, {0, {17, 17}, projectPixels}, kOfxStatErrValue, false},
      {"render scale 0", nothing, {0, {1, 0}, projectPixels}, kOfxStatErrValue, false},
      {"render scale not a number", nothing, {0, {nan, 1}, projectPixels}, kOfxStatErrValue, false},
      {"an output at another render scale",
       nothing,
       {0, {0.5, 0.5}, {0, 0, 48, 27}},
       kOfxStatErrUnsupported,
       true},
      {"a transparent layer into RGB",
       transparentInto(kOfxImageComponentRGB, kOfxImagePreMultiplied), whole,
       kOfxStatErrUnsupported, true},
      {"a transparent layer into opaque RGBA",
       transparentInto(kOfxImageComponentRGBA, kOfxImageOpaque), whole, kOfxStatErrUnsupported,
       true},
      {"a window of 65537 columns", nothing, window({0, 0, 65537, 1}), kOfxStatErrValue, true},
      {"a window with x2 < x1", nothing, window({10, 0, 5, 54}), kOfxStatErrValue, true},
      {"a window with y2 < y1", nothing, window({0, 10, 96, 5}), kOfxStatErrValue, true},
      {"a window a column right of the bounds", nothing, window({0, 0, 97, 54}), kOfxStatErrValue,
       true},
      {"a window a column left of the bounds", nothing, window({-1, 0, 96, 54}), kOfxStatErrValue,
       true},
      {"a window a row above the bounds", nothing, window({0, 0, 96, 55}), kOfxStatErrValue, true},
      {"a window above the bounds", nothing, window({0, 54, 96, 60}), kOfxStatErrValue, true},
      {"an empty window", nothing, window({5, 5, 5, 20}), kOfxStatOK, true},
      {"an empty window outside the bounds", nothing, window({500, 5, 520, 5}), kOfxStatOK, true},
      {"a source of another pixel aspect", withSource(atAspect(2)), whole, kOfxStatErrUnsupported,
       true},
      {"a source at another render scale", withSource(atScale(0.5)), whole, kOfxStatErrUnsupported,
       true},
      {"a holdout of another pixel aspect", withHoldout(atAspect(2)), whole, kOfxStatErrUnsupported,
       true},
      // An input the host cannot say is connected is not quietly left out.
      {"a source whose connection cannot be read",
       [](const RenderScene& scene) {
         // Connected for real, so that only the failing query of the connection stands in the way.
         scene.source().connect(imageFormat(), uniform(grey));
         scene.host().faults().getterStatus = {{kOfxImageClipPropConnected, kOfxStatErrUnknown}};
       },
       whole, kOfxStatErrUnknown, true},
      {"a holdout whose connection cannot be read",
       [](const RenderScene& scene) {
         // The fault below is keyed by property and not by clip, so it would hit the source too.
         // Option 1 does not use the source, which leaves the holdout as the input being tested.
         scene.set("output", 1);
         scene.holdout().connect(imageFormat(), uniform({0, 0, 0, 0.5f}));
         scene.host().faults().getterStatus = {{kOfxImageClipPropConnected, kOfxStatErrBadIndex}};
       },
       whole, kOfxStatErrBadIndex, true},
  };
}

class Requests : public ::testing::TestWithParam<Request> {};

// Refused with its status, every image released; nothing of the output written.
TEST_P(Requests, AreCheckedBeforeAnythingIsWritten) {
  const Request& test = GetParam();
  const RenderScene scene;
  test.setUp(scene);
  // The host and its counters are shared by all scenes, so only the difference across this render
  // means something.
  const int fetched = scene.host().imagesFetched();
  EXPECT_EQ(scene.render(test.args), test.status);
  // Compares two booleans: whether anything was fetched at all, not how many images.
  EXPECT_EQ(scene.host().imagesFetched() > fetched, test.fetchesImages);
  EXPECT_EQ(scene.unreleased(), 0);
  // A pixel nobody has written reads as NaN, so a single number in the first component gives away
  // a write. The empty windows that succeed are held to this as well.
  const std::vector<Rgba> frame = snapshot(scene.frame());
  EXPECT_EQ(std::ranges::count_if(frame, [](const Rgba& p) { return !std::isnan(p[0]); }), 0);
}

// GoogleTest wants names of letters, digits and underscores, each used once. Row names must
// therefore still differ after `identifier` has replaced the other characters.
INSTANTIATE_TEST_SUITE_P(Render, Requests, ::testing::ValuesIn(requests()), caseName<Request>);

// The source only for "Composite over source", the holdout for every mode but "Generated
// sky": a failing fetch of an input that is not used goes unnoticed.
TEST(Render, FetchesInputsOnlyWhereTheyAreUsed) {
  // Each of the three options is paired with each input failing. {1, "Source"} succeeds because
  // that option leaves the source alone, while {1, "Holdout"} passes on the memory error.
  const struct {
    int output;
    const char* failing;
    OfxStatus status;
  } cases[] = {
      {0, "Source", kOfxStatErrMemory},  {1, "Source", kOfxStatOK},
      {2, "Source", kOfxStatOK},         {0, "Holdout", kOfxStatErrMemory},
      {1, "Holdout", kOfxStatErrMemory}, {2, "Holdout", kOfxStatOK},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.failing);
    SCOPED_TRACE(test.output);
    const RenderScene scene;
    // Both inputs are connected in every case, so a render that succeeds does so because of the
    // option and not because an input was absent.
    scene.source().connect(imageFormat(), uniform(grey));
    scene.holdout().connect(imageFormat(), uniform({0, 0, 0, 1}));
    scene.set("output", test.output);
    scene.host().faults().imageFetchStatus = {{test.failing, kOfxStatErrMemory}};
    EXPECT_EQ(scene.render(), test.status);
  }
}

// Every control is read at the render's time, not at the host's current time: doubles
// between keys are interpolated, choices step.
TEST(Render, ReadsTheControlsAtTheRenderTime) {
  const RenderScene keyed;
  // The current time stays at 0 while the render asks for 5. Halfway between the keys, phase is
  // 0.2 + 0.5 × 0.2 = 0.3, and the choice holds 1 until the key at 10. Reading at the current time
  // would give phase 0.2 instead.
  keyed.effect().params().setTime(0);
  keyed.effect().params().at("phase").setKey(0, 0.2);
  keyed.effect().params().at("phase").setKey(10, 0.4);
  keyed.effect().params().at("output").setKey(0, 1);
  keyed.effect().params().at("output").setKey(10, 2);
  ASSERT_EQ(keyed.render(5), kOfxStatOK);

  const RenderScene fixed;
  fixed.set("phase", 0.3);
  fixed.set("output", 1);
  // Also rendered at 5, so that the two frames differ in nothing but where the control values come
  // from.
  ASSERT_EQ(fixed.render(5), kOfxStatOK);
  const std::vector<Rgba> expected = snapshot(fixed.frame(5));
  const std::vector<Rgba> actual = snapshot(keyed.frame(5));
  // Must hold before the loop, which indexes both vectors by the size of one.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // The printed index gives the pixel: row i / 96 from the bottom, column i % 96.
    ASSERT_TRUE(sameBits(actual[i], expected[i])) << i;
  }
}

// Seconds are the time over the effect's frame rate, 24 when the host answers nothing usable.
TEST(Render, CountsSecondsAtTheEffectsFrameRate) {
  const auto frameAt = [](const std::function<void(host::PropertySet&)>& rate) {
    const RenderScene scene;
    // With a rotation speed, the picture depends on the seconds: frame 36 is 1.5 s at rate 24 but
    // 0.75 s at rate 48.
    scene.set("rotationSpeed", 10);
    scene.set("output", 1);
    rate(scene.effect().properties());
    // An ASSERT would not compile here, because it returns without a value and this lambda returns
    // a frame.
    EXPECT_EQ(scene.render(36), kOfxStatOK);
    return snapshot(scene.frame(36));
  };
  const auto rate = [](double value) {
    return [=](host::PropertySet& effect) {
      effect.put(kOfxImageEffectPropFrameRate, host::Doubles{value});
    };
  };
  const std::vector<Rgba> at24 = frameAt(rate(24));
  const auto same = [&](const std::vector<Rgba>& frame) {
    return std::ranges::equal(frame, at24, sameBits);
  };
  // Shows that the frame reacts to the rate at all; without this the equalities below would prove
  // nothing.
  EXPECT_FALSE(same(frameAt(rate(48))));
  EXPECT_TRUE(same(frameAt(rate(0))));
  EXPECT_TRUE(same(frameAt(rate(nan))));
  EXPECT_TRUE(same(
      frameAt([](host::PropertySet& effect) { effect.forget(kOfxImageEffectPropFrameRate); })));
}

}  // namespace
}  // namespace tavrin::test
