/*
 * Pins the cloud noise to fixed values and probes it at extreme input. The integer hash is
 * compared exactly, and a single octave and the fractal sum within 1e-12. Coordinates 2^32 cells
 * apart must then give the same noise, with no jump at the wrap and bounded results for huge or
 * infinite input.
 */
#include "render/atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/near.h"

namespace tavrin {
namespace {

using test::near;

constexpr double twoTo31 = 2147483648.0;
constexpr double twoTo32 = 4294967296.0;

TEST(CloudNoise, LatticeHashValues) {
  struct Case {
    std::uint32_t in, out;
  };
  const std::vector<Case> cases{
      {0, 0},
      {1, 1753845952u},
      {73856093u, 2639952589u},
      {19349663u, 676973600u},
      {0xffffffffu, 1734902346u},
  };
  for (const Case& c : cases) EXPECT_EQ(latticeHash(c.in), c.out) << c.in;
}

TEST(CloudNoise, OctaveAndFractalValues) {
  // Reference values from an arbitrary-precision evaluation of the lattice.
  struct Case {
    double x, y, octave, fractal;
  };
  const std::vector<Case> cases{
      {0.25, 0.75, 0.18514100364986563, 0.44887194544524606},
      {-3.5, 2.25, 0.46186958633028424, 0.634440095637067},
      {12.3, -7.9, 0.712958594350643, 0.5508436676346051},
      {3e9 + 0.5, 1.5, 0.3273194957471731, 0.5677230077408895},  // lattice index beyond 2^31
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(valueNoise(c.x, c.y), c.octave, 1e-12)) << c.x;
    EXPECT_TRUE(near(cloudNoise(c.x, c.y), c.fractal, 1e-12)) << c.x;
  }
}

TEST(CloudNoise, LatticeWrapsModulo2To32AtAnyMagnitude) {
  // Exact equality is fair here: doubles near 3e9 are 2^-21 apart, so both the half and the
  // subtraction of 2^32 are free of rounding.
  EXPECT_EQ(valueNoise(3e9 + 0.5, 1.5), valueNoise(3e9 + 0.5 - twoTo32, 1.5));
  EXPECT_EQ(valueNoise(5 * twoTo32 + 0.25, 0.75), valueNoise(0.25, 0.75));
  EXPECT_EQ(valueNoise(0.25, -7 * twoTo32 + 0.75), valueNoise(0.25, 0.75));
  EXPECT_EQ(valueNoise(1e20, 0.5),
            valueNoise(std::fmod(1e20, twoTo32), 0.5));  // past the 64-bit range

  // Continuous across the 32-bit boundaries.
  for (const double edge : {twoTo31, -twoTo31, twoTo32}) {
    // The points lie 2e-6 apart, so the tolerance passes slopes up to 5 but not a jump to an
    // unrelated cell.
    EXPECT_TRUE(near(valueNoise(edge - 1e-6, 0.3), valueNoise(edge + 1e-6, 0.3), 1e-5)) << edge;
  }

  const double inf = std::numeric_limits<double>::infinity();
  for (const double x : {1e300, -1e300, inf, -inf}) {
    const double n = cloudNoise(x, 0.3);
    // A NaN fails both comparisons, so the bounds also rule it out.
    EXPECT_GE(n, 0) << x;
    EXPECT_LE(n, 1.4) << x;
  }
}

}  // namespace
}  // namespace tavrin
