// Timeline encodings at the image boundary: plates decoded to linear light and frames encoded
// back, sign-preserving, in "Linear Rec.709", "sRGB" and "Rec.709 gamma 2.4".

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"
#include "support/near.h"

namespace tavrin::test {
namespace {

using host::Rgba;

// The transfer curves of the standards, extended to negative values by symmetry.
double srgbEncode(double v) {
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}
double srgbDecode(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double encoded(int encoding, double c) {
  const double v = std::fabs(c);
  const double e = encoding == 0 ? v : encoding == 1 ? srgbEncode(v) : std::pow(v, 1 / 2.4);
  return std::copysign(e, c);
}

double decoded(int encoding, double c) {
  const double v = std::fabs(c);
  const double d = encoding == 0 ? v : encoding == 1 ? srgbDecode(v) : std::pow(v, 2.4);
  return std::copysign(d, c);
}

constexpr std::array<float, 12> values{-2,       -0.5f, -0.01f, 0, 0.001f, 0.0031308f,
                                       0.04045f, 0.2f,  0.5f,   1, 2.5f,   12};

// Straight plate colours, one value per column, alpha 1 in even rows and 0.5 in odd ones.
Rgba straightPlate(int x, int y) {
  const float v = values[static_cast<std::size_t>(x) % values.size()];
  return {v, -v, v * 0.5f, y % 2 == 0 ? 1.0f : 0.5f};
}

// With nothing to composite, a straight plate is decoded and encoded again: each colour
// comes back, premultiplied, with its sign.
TEST(Encodings, RoundTripKeepsColourAndSign) {
  const RenderScene scene;
  scene.set("opacity", 0);
  host::ImageFormat straight = imageFormat();
  straight.premultiplication = kOfxImageUnPreMultiplied;
  scene.source().connect(straight, straightPlate);
  for (const int encoding : {0, 1, 2}) {
    SCOPED_TRACE(encoding);
    scene.set("encoding", encoding);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < static_cast<int>(values.size()); ++x) {
        const Rgba in = straightPlate(x, y);
        const Rgba out = scene.frame().pixel(x, y);
        for (int c = 0; c < 3; ++c) {
          EXPECT_TRUE(near(out[c], in[c] * in[3], 2e-6)) << x << ", " << y;
          EXPECT_EQ(std::signbit(out[c]), std::signbit(in[c]) && in[c] != 0) << x << ", " << y;
        }
        EXPECT_EQ(out[3], in[3]);
      }
    }
  }
}

struct AlphaCase {
  float alpha;
  float written;
};

// Alpha is clamped to 0 … 1; at 1e-8 or less there is no colour left to write, in a
// premultiplied output or a straight one. (The plate is premultiplied where the output is
// straight and the other way round, so that it is not simply copied.)
TEST(Encodings, AlphaIsClampedAndInvisiblePixelsLoseTheirColour) {
  constexpr AlphaCase cases[] = {{1e-9f, 1e-9f}, {-0.5f, 0}, {1.5f, 1}};
  for (const bool premultipliedOutput : {true, false}) {
    for (const AlphaCase& test : cases) {
      SCOPED_TRACE(premultipliedOutput);
      SCOPED_TRACE(test.alpha);
      const RenderScene scene;
      scene.set("opacity", 0);
      scene.set("encoding", 1);
      host::ImageFormat output = imageFormat();
      host::ImageFormat plate = imageFormat();
      (premultipliedOutput ? plate : output).premultiplication = kOfxImageUnPreMultiplied;
      scene.output().connect(output);
      scene.source().connect(plate, uniform({0.7f, -0.2f, 0.4f, test.alpha}));
      ASSERT_EQ(scene.render(), kOfxStatOK);
      const Rgba out = scene.frame().pixel(3, 3);
      const float colour = test.written > 1e-8f ? 0.7f : 0.0f;
      EXPECT_TRUE(near(out[0], colour, 1e-6));
      EXPECT_EQ(out[3], test.written);
    }
  }
}

// The layer, written in each encoding, is the linear layer through that transfer curve.
TEST(Encodings, FramesAreWrittenThroughTheTimelinesCurve) {
  const RenderScene scene;
  scene.set("output", 1);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  const std::vector<Rgba> linear = snapshot(scene.frame());
  for (const int encoding : {1, 2}) {
    SCOPED_TRACE(encoding);
    scene.set("encoding", encoding);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    const std::vector<Rgba> frame = snapshot(scene.frame());
    int wrong = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      const double alpha = linear[i][3];
      for (int c = 0; c < 3; ++c) {
        const double expected = alpha > 1e-8 ? encoded(encoding, linear[i][c] / alpha) * alpha : 0;
        wrong += !near(frame[i][c], expected, 1e-5);
      }
      wrong += frame[i][3] != linear[i][3];
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The Moon over a plate is the same light whichever encoding the timeline uses.
TEST(Encodings, AnSrgbPlateInAnSrgbTimelineMatchesTheLinearTimeline) {
  const auto linearPlate = [](int x, int y) {
    return Rgba{0.02f + 0.004f * static_cast<float>(x), 0.2f, 0.05f + 0.01f * static_cast<float>(y),
                1};
  };
  const auto srgbPlate = [&](int x, int y) {
    Rgba p = linearPlate(x, y);
    for (int c = 0; c < 3; ++c) {
      p[c] = static_cast<float>(encoded(1, p[c]));
    }
    return p;
  };
  const RenderScene scene;
  scene.source().connect(imageFormat(), linearPlate);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  const std::vector<Rgba> linear = snapshot(scene.frame());

  scene.set("encoding", 1);
  scene.source().connect(imageFormat(), srgbPlate);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  const std::vector<Rgba> srgb = snapshot(scene.frame());
  int wrong = 0;
  for (std::size_t i = 0; i < srgb.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      wrong += !near(decoded(1, srgb[i][c]), linear[i][c], 1e-5);
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tavrin::test
