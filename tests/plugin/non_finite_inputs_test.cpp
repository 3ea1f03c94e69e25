// A NaN or an infinity in the plate or the holdout stays in its own pixel: the rest of the
// frame renders as over clean inputs. A finite plate however large gives a finite frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

using host::Rgba;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();
constexpr Rgba plateSky{0.1f, 0.2f, 0.3f, 1};

// Where the bad pixel lies, and what the layer holds there.
enum class Place { disc, glow, beyond };
struct Spot {
  int x;
  int y;
};
constexpr Spot spotOf(Place place) {
  switch (place) {
    case Place::disc:
      return {48, 27};  // the disc's centre
    case Place::glow:
      return {59, 27};  // just off the limb, inside the glow, between the disc and the rings
    case Place::beyond:
      return {0, 0};  // a corner the glow does not reach without a halo
  }
  return {};
}

enum class Input { plate, holdout, rgbaHoldout };

struct BadPixelCase {
  const char* name;
  Input input;
  Rgba value;  // the bad pixel of that input
  Place place;
  int output;  // 0 composite over the plate, 1 transparent layer
  bool plate;  // a plate connected

  friend void PrintTo(const BadPixelCase& test, std::ostream* out) { *out << test.name; }
};

constexpr BadPixelCase badPixelCases[] = {
    {"NaN plate red on the disc", Input::plate, {nan, 0.2f, 0.3f, 1}, Place::disc, 0, true},
    {"NaN plate red in the glow", Input::plate, {nan, 0.2f, 0.3f, 1}, Place::glow, 0, true},
    {"NaN plate red beyond the glow", Input::plate, {nan, 0.2f, 0.3f, 1}, Place::beyond, 0, true},
    {"+Inf plate alpha on the disc", Input::plate, {0.1f, 0.2f, 0.3f, inf}, Place::disc, 0, true},
    {"+Inf plate alpha in the glow", Input::plate, {0.1f, 0.2f, 0.3f, inf}, Place::glow, 0, true},
    {"+Inf plate blue beyond the glow", Input::plate, {0.1f, 0.2f, inf, 1}, Place::beyond, 0, true},
    {"-Inf plate green on the disc", Input::plate, {0.1f, -inf, 0.3f, 1}, Place::disc, 0, true},
    {"-Inf plate green in the glow", Input::plate, {0.1f, -inf, 0.3f, 1}, Place::glow, 0, true},
    {"NaN holdout on the disc", Input::holdout, {0, 0, 0, nan}, Place::disc, 0, true},
    {"NaN holdout in the glow", Input::holdout, {0, 0, 0, nan}, Place::glow, 0, true},
    {"NaN holdout beyond the glow", Input::holdout, {0, 0, 0, nan}, Place::beyond, 0, true},
    {"+Inf in an RGBA holdout's red", Input::rgbaHoldout, {inf, 0, 0, 0}, Place::disc, 0, true},
    {"NaN holdout, no plate", Input::holdout, {0, 0, 0, nan}, Place::disc, 0, false},
    {"NaN holdout, transparent layer", Input::holdout, {0, 0, 0, nan}, Place::glow, 1, false},
};

class BadPixel : public ::testing::TestWithParam<BadPixelCase> {};

// Where no plate is composited the plate's pixel reads as transparent black.
TEST_P(BadPixel, IsThePlatePixelAndTheRestRendersAsOverCleanInputs) {
  const BadPixelCase& test = GetParam();
  const Spot spot = spotOf(test.place);
  const auto bad = [&](Rgba clean) {
    return [=](int x, int y) { return x == spot.x && y == spot.y ? test.value : clean; };
  };
  const RenderScene scene;
  scene.set("halo", test.place == Place::beyond ? 0 : 1);
  scene.set("output", 1);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  const Rgba layer = scene.frame().pixel(spot.x, spot.y);
  ASSERT_EQ(layer[3] == 1, test.place == Place::disc);
  ASSERT_EQ(layer[3] > 0 && layer[3] < 1, test.place == Place::glow);
  ASSERT_EQ(layer == Rgba{}, test.place == Place::beyond);
  scene.set("output", test.output);

  constexpr Rgba clearMatte{0, 0, 0, 0};
  const auto frameWith = [&](bool badPixel) {
    const bool badPlate = badPixel && test.input == Input::plate;
    const bool badMatte = badPixel && test.input != Input::plate;
    if (test.plate) {
      scene.source().connect(imageFormat(), badPlate ? bad(plateSky) : uniform(plateSky));
    }
    host::ImageFormat matte = imageFormat();
    if (!badMatte || test.input == Input::holdout) {
      matte.components = kOfxImageComponentAlpha;
    }
    scene.holdout().connect(matte, badMatte ? bad(clearMatte) : uniform(clearMatte));
    EXPECT_EQ(scene.render(), kOfxStatOK);
    return snapshot(scene.frame());
  };
  const Rgba expected = !test.plate ? Rgba{} : test.input == Input::plate ? test.value : plateSky;
  const auto at = static_cast<std::size_t>(spot.y * 96 + spot.x);
  for (const int integration : test.plate ? std::vector{0, 1, 2} : std::vector{0}) {
    SCOPED_TRACE(integration);
    scene.set("integration", integration);
    const std::vector<Rgba> clean = frameWith(false);
    const std::vector<Rgba> frame = frameWith(true);
    EXPECT_TRUE(sameBits(frame[at], expected));
    int differing = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      differing += i != at && !sameBits(frame[i], clean[i]);
    }
    EXPECT_EQ(differing, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadPixel, ::testing::ValuesIn(badPixelCases),
                         caseName<BadPixelCase>);

// Decoding a huge sRGB or gamma value, or making a huge premultiplied colour straight, goes
// beyond the range of float; it saturates with its sign instead of becoming infinite.
TEST(HugePlate, GivesAFiniteFrameWithTheSignsOfThePlate) {
  const struct {
    const char* name;
    Rgba plate;
    const char* platePremultiplication;
    const char* outputPremultiplication;
  } cases[] = {
      {"premultiplied into premultiplied",
       {largest, -largest, largest, 1},
       kOfxImagePreMultiplied,
       kOfxImagePreMultiplied},
      {"premultiplied, half transparent, into straight",
       {largest, -largest, largest, 0.5f},
       kOfxImagePreMultiplied,
       kOfxImageUnPreMultiplied},
      {"straight, half transparent, into premultiplied",
       {largest, -largest, largest, 0.5f},
       kOfxImageUnPreMultiplied,
       kOfxImagePreMultiplied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderScene scene;
    host::ImageFormat plate = imageFormat();
    plate.premultiplication = c.platePremultiplication;
    scene.source().connect(plate, uniform(c.plate));
    host::ImageFormat output = imageFormat();
    output.premultiplication = c.outputPremultiplication;
    scene.output().connect(output);
    for (const int encoding : {0, 1, 2}) {
      for (const int integration : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message()
                     << "encoding " << encoding << ", integration " << integration);
        scene.set("encoding", encoding);
        scene.set("integration", integration);
        ASSERT_EQ(scene.render(), kOfxStatOK);
        const std::vector<Rgba> frame = snapshot(scene.frame());
        const auto infinite = std::ranges::count_if(frame, [](const Rgba& p) {
          return !std::ranges::all_of(p, [](float v) { return std::isfinite(v); });
        });
        EXPECT_EQ(infinite, 0);
        if (integration == 0) {
          // The Moon's light added to the plate keeps the plate's signs.
          const auto unsigned_ = std::ranges::count_if(
              frame, [](const Rgba& p) { return !(p[0] > 0 && p[1] < 0 && p[2] > 0); });
          EXPECT_EQ(unsigned_, 0);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::test
