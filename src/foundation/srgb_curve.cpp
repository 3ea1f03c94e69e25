#include "foundation/srgb_curve.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavrin {
namespace {

constexpr double kLinearBelow = 0.0031308;          // encoded values at or below: 12.92 v
constexpr double kInverseGamma = 0.4166666666666667;  // 1 / 2.4, as the reference rounds it

float narrowed(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -largest, largest));
}

float referenceEncoded(float c) {
  const double v = c;
  return narrowed(v < 0 ? -srgbEncode(-v) : srgbEncode(v));
}

// v^kInverseGamma for a normal float v = 2^e · m, 1 ≤ m < 2: the power of 2^e and of the
// centre m0 of m's 1/256-wide segment from tables, then (m / m0)^g from four terms of its
// binomial series (|m / m0 − 1| < 1/512, so the fifth term is below 1e-16).
class PowerTable {
 public:
  static constexpr int kSegmentBits = 8;

  PowerTable() {
    for (int e = 0; e < 256; ++e) exponent_[e] = std::pow(std::ldexp(1.0, e - 127), kInverseGamma);
    for (int i = 0; i < kSegments; ++i) {
      const double centre = 1.0 + (i + 0.5) / kSegments;
      segment_[i] = std::pow(centre, kInverseGamma);
      inverseCentre_[i] = 1.0 / centre;
    }
  }

  double power(float v) const {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const int e = static_cast<int>(bits >> 23);
    const int i = static_cast<int>((bits >> (23 - kSegmentBits)) & (kSegments - 1));
    const double m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f800000u);
    const double t = m * inverseCentre_[i] - 1.0;
    constexpr double g = kInverseGamma;
    constexpr double c1 = g, c2 = c1 * (g - 1) / 2, c3 = c2 * (g - 2) / 3, c4 = c3 * (g - 3) / 4;
    const double series = 1.0 + t * (c1 + t * (c2 + t * (c3 + t * c4)));
    return exponent_[e] * segment_[i] * series;
  }

 private:
  static constexpr int kSegments = 1 << kSegmentBits;
  std::array<double, 256> exponent_{};
  std::array<double, kSegments> segment_{};
  std::array<double, kSegments> inverseCentre_{};
};

const PowerTable& powerTable() {
  static const PowerTable table;
  return table;
}

// A bound on the relative difference between the table's encoded value and pow's: about ten
// roundings of a double, far below the spacing of floats (6e-8), with a wide margin.
constexpr double kRelativeBound = 3e-14;

}  // namespace

double srgbDecode(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double srgbEncode(double v) {
  return v <= kLinearBelow ? 12.92 * v : 1.055 * std::pow(v, kInverseGamma) - 0.055;
}

float srgbEncodedFloat(float c) {
  const float v = std::fabs(c);
  if (!(v > kLinearBelow) || !(v <= std::numeric_limits<float>::max())) return referenceEncoded(c);
  const double y = 1.055 * powerTable().power(v) - 0.055;
  // Where the bound leaves the float in doubt, pow decides.
  const float low = static_cast<float>(y * (1 - kRelativeBound));
  const float high = static_cast<float>(y * (1 + kRelativeBound));
  if (low != high) return referenceEncoded(c);
  return c < 0 ? -low : low;
}

}  // namespace tavrin
