// Timeline encodings at the image boundary: plates decoded to linear light and frames encoded
// back, sign-preserving, in "Linear Rec.709", "sRGB" and "Rec.709 gamma 2.4", and in the wide
// gamut and HDR encodings through their matrices and curves.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/colour_matrices.h"
#include "foundation/transfer_curves.h"
#include "ofx_image_effect.h"
#include "ofx_param.h"
#include "plugin/render_scene.h"
#include "plugin/session.h"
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

// The wide-gamut and HDR encodings by their definitions: the space's matrix from linear Rec.709,
// then its curve.
enum Wide { acescg = 3, acescct, linearRec2020, rec2100Pq, rec2100Hlg, displayP3, aces2065 };

struct WideEncoding {
  const char* name;
  int index;
};
constexpr WideEncoding wideEncodings[] = {
    {"ACEScg", acescg},         {"ACEScct", acescct},         {"Linear Rec.2020", linearRec2020},
    {"Rec.2100 PQ", rec2100Pq}, {"Rec.2100 HLG", rec2100Hlg}, {"Display P3", displayP3},
    {"ACES2065-1", aces2065}};

Matrix3 fromRec709(int encoding) {
  switch (encoding) {
    case acescg:
    case acescct:
      return conversion(primaries::rec709, primaries::ap1);
    case aces2065:
      return conversion(primaries::rec709, primaries::ap0);
    case displayP3:
      return conversion(primaries::rec709, primaries::p3d65);
    default:
      return conversion(primaries::rec709, primaries::rec2020);
  }
}

double curve(int encoding, double v, double hdrWhite) {
  switch (encoding) {
    case acescct:
      return acescctEncode(v);
    case rec2100Pq:
      return pqEncode(std::clamp(v * hdrWhite / 10000, 0.0, 1.0));
    case rec2100Hlg:
      return hlgEncode(std::max(v * hlgReferenceWhite(), 0.0));
    case displayP3:
      return encoded(1, v);
    default:
      return v;
  }
}

// A straight linear Rec.709 colour in the encoding.
Rgba definedEncoding(int encoding, const Rgba& linear, double hdrWhite = 203) {
  const Rgb c = fromRec709(encoding)({linear[0], linear[1], linear[2]});
  return {static_cast<float>(curve(encoding, c.r, hdrWhite)),
          static_cast<float>(curve(encoding, c.g, hdrWhite)),
          static_cast<float>(curve(encoding, c.b, hdrWhite)), linear[3]};
}

// The layer in each wide encoding is the linear frame through that encoding's definition:
// every opaque pixel's colour within 2e-5, every alpha the same. PQ also at another white.
TEST(WideEncodings, FramesAreTheLinearFrameThroughTheirDefinition) {
  struct Case {
    WideEncoding encoding;
    double hdrWhite;
  };
  std::vector<Case> cases;
  for (const WideEncoding& encoding : wideEncodings) cases.push_back({encoding, 203});
  cases.push_back({{"Rec.2100 PQ at 1000 nits", rec2100Pq}, 1000});
  for (const int output : {1, 2}) {  // transparent layer, generated sky
    const RenderScene scene;
    scene.set("output", output);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    const std::vector<Rgba> linear = snapshot(scene.frame());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.encoding.name) + ", output " + std::to_string(output));
      scene.set("encoding", c.encoding.index);
      scene.set("hdrWhite", c.hdrWhite);
      ASSERT_EQ(scene.render(), kOfxStatOK);
      const std::vector<Rgba> frame = snapshot(scene.frame());
      int opaque = 0;
      int wrong = 0;
      for (std::size_t i = 0; i < frame.size(); ++i) {
        wrong += frame[i][3] != linear[i][3];
        if (linear[i][3] != 1) continue;
        ++opaque;
        const Rgba expected = definedEncoding(c.encoding.index, linear[i], c.hdrWhite);
        for (int k = 0; k < 3; ++k) {
          wrong += !near(frame[i][k], expected[k], 2e-5);
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(opaque, 200);
    }
  }
}

// Codes of each wide encoding, decoded from a straight plate and encoded again into a
// premultiplied frame, come back; negative components of the linear spaces included.
TEST(WideEncodings, RoundTripKeepsTheCodes) {
  for (const WideEncoding& encoding : wideEncodings) {
    SCOPED_TRACE(encoding.name);
    const bool clipped = encoding.index == rec2100Pq || encoding.index == rec2100Hlg;
    const auto plate = [&](int x, int y) {
      const float v = 0.05f + 0.07f * static_cast<float>(x % 12);
      const float low = clipped ? 0.8f * v : -0.3f * v;
      return Rgba{v, low, 0.6f * v, y % 2 == 0 ? 1.0f : 0.5f};
    };
    const RenderScene scene;
    scene.set("opacity", 0);
    scene.set("encoding", encoding.index);
    host::ImageFormat straight = imageFormat();
    straight.premultiplication = kOfxImageUnPreMultiplied;
    scene.source().connect(straight, plate);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    int wrong = 0;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 12; ++x) {
        const Rgba in = plate(x, y);
        const Rgba out = scene.frame().pixel(x, y);
        for (int c = 0; c < 3; ++c) {
          wrong += !near(out[c], in[c] * in[3], 2e-6);
        }
        wrong += out[3] != in[3];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The Moon over a plate in ACEScg, PQ and HLG: every plate pixel it leaves alone is the plate's
// bit for bit, and the rest is the composite done in linear light, then encoded; for plain
// compositing and for "Rebuild local sky", which fits the sky to the decoded plate.
TEST(WideEncodings, CompositesMatchTheLinearCompositeAndKeepThePlate) {
  const auto linearPlate = [](int x, int y) {
    return Rgba{0.03f + 0.003f * static_cast<float>(x), 0.06f + 0.002f * static_cast<float>(y),
                0.12f + 0.001f * static_cast<float>(x + y), 1};
  };
  for (const int integration : {0, 1}) {
    const RenderScene scene;
    scene.set("output", 0);
    scene.set("integration", integration);
    scene.set("diameter", 0.25);
    scene.source().connect(imageFormat(), linearPlate);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    const std::vector<Rgba> linear = snapshot(scene.frame());
    for (const int encoding :
         {static_cast<int>(acescg), static_cast<int>(rec2100Pq), static_cast<int>(rec2100Hlg)}) {
      SCOPED_TRACE("encoding " + std::to_string(encoding) + ", integration " +
                   std::to_string(integration));
      const auto encodedPlate = [&](int x, int y) {
        return definedEncoding(encoding, linearPlate(x, y));
      };
      scene.set("encoding", encoding);
      scene.source().connect(imageFormat(), encodedPlate);
      ASSERT_EQ(scene.render(), kOfxStatOK);
      const std::vector<Rgba> frame = snapshot(scene.frame());
      int untouched = 0;
      int wrong = 0;
      for (std::size_t i = 0; i < frame.size(); ++i) {
        const int x = static_cast<int>(i % projectPixels.x2);
        const int y = static_cast<int>(i / projectPixels.x2);
        if (sameBits(linear[i], linearPlate(x, y))) {
          ++untouched;
          wrong += !sameBits(frame[i], encodedPlate(x, y));
          continue;
        }
        const Rgba expected = definedEncoding(encoding, linear[i]);
        for (int k = 0; k < 3; ++k) {
          wrong += !near(frame[i][k], expected[k], 2e-5);
        }
        wrong += frame[i][3] != linear[i][3];
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(untouched, 1000);
      EXPECT_LT(untouched, static_cast<int>(frame.size()) - 200);
    }
  }
}

// "HDR reference white" is enabled only while the encoding is Rec.2100 PQ: as an instance is
// created and as the encoding changes.
TEST(WideEncodings, HdrWhiteIsEnabledOnlyForPq) {
  Session session;
  host::Effect described(session.host);
  ASSERT_EQ(session.plugin.load(), kOfxStatOK);
  ASSERT_EQ(session.plugin.describe(described), kOfxStatOK);
  host::Effect descriptor(session.host, described);
  ASSERT_EQ(session.plugin.describeInContext(descriptor, kOfxImageEffectContextFilter), kOfxStatOK);
  for (const int saved : {1, static_cast<int>(rec2100Pq)}) {
    SCOPED_TRACE(saved);
    host::Effect effect(session.host, descriptor, kOfxImageEffectContextFilter);
    host::Param& encoding = effect.params().at("encoding");
    const auto enabled = [&] {
      return effect.params().at("hdrWhite").properties().integer(kOfxParamPropEnabled) != 0;
    };
    encoding.setValue(saved);
    ASSERT_EQ(session.plugin.createInstance(effect), kOfxStatOK);
    EXPECT_EQ(enabled(), saved == rec2100Pq);
    for (const int chosen : {static_cast<int>(rec2100Pq), static_cast<int>(rec2100Hlg), 0,
                             static_cast<int>(rec2100Pq)}) {
      encoding.setValue(chosen);
      ASSERT_EQ(session.plugin.instanceChanged(effect, kOfxChangeUserEdited, "encoding", 0),
                kOfxStatOK);
      EXPECT_EQ(enabled(), chosen == rec2100Pq) << chosen;
    }
    EXPECT_EQ(session.plugin.destroyInstance(effect), kOfxStatOK);
  }
  EXPECT_EQ(session.plugin.unload(), kOfxStatOK);
}

}  // namespace
}  // namespace tavrin::test
