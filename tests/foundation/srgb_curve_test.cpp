/*
 * Compares the fast float encoding with the double-precision curve for all 2^32 float bit
 * patterns, shared out among threads, then checks a few known values, the limits and a round trip
 * through the decoder.
 */
#include "foundation/srgb_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

// What the plug-in computed for a channel before the fast curve: the double curve, mirrored
// for negative values, narrowed with saturation.
float throughPow(float c) {
  const double v = c;
  const double encoded = v < 0 ? -srgbEncode(-v) : srgbEncode(v);
  constexpr double largest = std::numeric_limits<float>::max();
  // Clamping comes first because converting a double beyond float's range is undefined; infinity
  // becomes the largest float and NaN passes through.
  return static_cast<float>(std::clamp(encoded, -largest, largest));
}

bool sameFloat(float a, float b) {
  // Comparing bits tells 0.0 from -0.0, which == would not; any two NaNs count as equal.
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

TEST(SrgbCurve, TheFastEncodeEqualsPowForEveryFloat) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t kFloats = std::uint64_t{1} << 32;
  std::atomic<std::uint64_t> differing{0};
  std::atomic<std::uint32_t> firstDiffering{0};
  std::vector<std::jthread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::uint64_t mine = 0;
      // Thread t takes patterns t, t + threads and so on. The counter is 64 bits wide because a
      // 32-bit one would wrap before reaching 2^32.
      for (std::uint64_t bits = t; bits < kFloats; bits += threads) {
        const float c = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!sameFloat(srgbEncodedFloat(c), throughPow(c))) {
          if (mine++ == 0) firstDiffering = static_cast<std::uint32_t>(bits);
        }
      }
      differing += mine;
    });
  }
  // Destroying the jthreads joins them, so both results are final when read.
  workers.clear();
  EXPECT_EQ(differing.load(), 0u) << "e.g. bits 0x" << std::hex << firstDiffering.load();
}

TEST(SrgbCurve, KnownValuesAndLimits) {
  EXPECT_FLOAT_EQ(srgbEncodedFloat(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(srgbEncodedFloat(1.0f), 1.0f);
  EXPECT_NEAR(srgbEncodedFloat(0.18f), 0.4614f, 1e-4);  // mid grey
  EXPECT_FLOAT_EQ(srgbEncodedFloat(-0.18f), -srgbEncodedFloat(0.18f));
  EXPECT_EQ(srgbEncodedFloat(std::numeric_limits<float>::infinity()),
            std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isnan(srgbEncodedFloat(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_NEAR(srgbDecode(srgbEncode(0.5)), 0.5, 1e-15);
}

}  // namespace
}  // namespace tavrin
