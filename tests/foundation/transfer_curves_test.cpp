#include "foundation/transfer_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/near.h"

namespace tavrin {
namespace {

using test::near;

struct Point {
  std::string where;
  double value;
  double expected;
  double tolerance;
};

// The curves at the points their standards publish.
TEST(TransferCurves, MeetTheirPublishedPoints) {
  const Point points[] = {
      // ACEScct: the break, where line and log meet, and 18 % grey.
      {"ACEScct at the break", acescctEncode(0.0078125), 0.155251141552511, 1e-14},
      {"ACEScct log branch at the break", (std::log2(0.0078125) + 9.72) / 17.52, 0.155251141552511,
       1e-14},
      {"ACEScct at 0.18", acescctEncode(0.18), 0.4135884, 1e-7},
      {"ACEScct at 0", acescctEncode(0), 0.0729055341958355, 1e-14},
      {"ACEScct decode of 1.468", acescctDecode(1.468), 65504, 0},
      // ST 2084 at 100, 203 and 1000 nits, and its ends.
      {"PQ at 100 nits", pqEncode(100.0 / 10000), 0.5080784, 1e-7},
      {"PQ at 203 nits", pqEncode(203.0 / 10000), 0.5806889, 1e-7},
      {"PQ at 1000 nits", pqEncode(1000.0 / 10000), 0.7518271, 1e-7},
      {"PQ at 10000 nits", pqEncode(1), 1, 1e-12},
      {"PQ decode of 0", pqDecode(0), 0, 0},
      // HLG: the break at 1/12, the nominal peak, and BT.2408's reference white at 75 %.
      {"HLG at 1/12", hlgEncode(1.0 / 12), 0.5, 1e-12},
      {"HLG at 1", hlgEncode(1), 1, 1e-7},
      {"HLG at the reference white", hlgEncode(hlgReferenceWhite()), 0.75, 1e-12},
      {"HLG reference white", hlgReferenceWhite(), 0.2649630, 1e-6},
  };
  for (const Point& p : points) {
    EXPECT_NEAR(p.value, p.expected, p.tolerance) << p.where;
  }
}

struct Curve {
  std::string name;
  double (*encode)(double);
  double (*decode)(double);
  double low;
  double high;
};

// decode ∘ encode over each curve's range, relative with a floor of 1.
TEST(TransferCurves, DecodeUndoesEncodeOverTheirRange) {
  const Curve curves[] = {
      {"ACEScct", acescctEncode, acescctDecode, -0.1, 65000},
      {"PQ", pqEncode, pqDecode, 0, 1},
      {"HLG", hlgEncode, hlgDecode, 0, 12},
  };
  for (const Curve& curve : curves) {
    SCOPED_TRACE(curve.name);
    int wrong = 0;
    constexpr int steps = 20000;
    for (int i = 0; i <= steps; ++i) {
      // Even steps in log below 1 (where most of each curve's codes are), then linear.
      const double t = static_cast<double>(i) / steps;
      const double v = curve.low < 0 && t < 0.01
                           ? curve.low * (1 - t / 0.01)
                           : curve.low + (curve.high - curve.low) * std::pow(t, 4);
      wrong += !near(curve.decode(curve.encode(v)), v, 1e-6);
    }
    EXPECT_EQ(wrong, 0);
    // And the codes: encode ∘ decode.
    for (int i = 0; i <= 1000; ++i) {
      const double code = curve.encode(curve.low) +
                          (curve.encode(curve.high) - curve.encode(curve.low)) * i / 1000.0;
      EXPECT_TRUE(near(curve.encode(curve.decode(code)), code, 1e-9)) << code;
    }
  }
}

TEST(TransferCurves, AreIncreasingAcrossTheirBreaks) {
  const double below = 1 - 1e-9;
  const double above = 1 + 1e-9;
  EXPECT_LT(acescctEncode(0.0078125 * below), acescctEncode(0.0078125 * above));
  EXPECT_LT(hlgEncode(below / 12), hlgEncode(above / 12));
  EXPECT_LT(hlgDecode(0.5 * below), hlgDecode(0.5 * above));
  EXPECT_LT(acescctDecode(0.155251141552511 * below), acescctDecode(0.155251141552511 * above));
}

}  // namespace
}  // namespace tavrin
