/*
 * Converts single values between linear light and the ACEScct, PQ and HLG signals with stateless
 * formulas. ACEScct and HLG switch formula at a break, and encode and decode must switch at
 * matching points: HLG's 1/12 encodes to sqrt(3/12) = 0.5, where its decode switches.
 */
#include "foundation/transfer_curves.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

// ACEScct.
constexpr double cctBreak = 0.0078125;  // linear value where the line meets the log
constexpr double cctCodeBreak = 0.155251141552511;
constexpr double cctSlope = 10.5402377416545;
constexpr double cctOffset = 0.0729055341958355;
constexpr double halfFloatMax = 65504;

// ST 2084.
constexpr double m1 = 2610.0 / 16384;
constexpr double m2 = 2523.0 / 4096 * 128;
constexpr double c1 = 3424.0 / 4096;
constexpr double c2 = 2413.0 / 4096 * 32;
constexpr double c3 = 2392.0 / 4096 * 32;

// BT.2100 HLG.
constexpr double hlgA = 0.17883277;
constexpr double hlgB = 0.28466892;
constexpr double hlgC = 0.55991073;

}  // namespace

double acescctEncode(double linear) {
  return linear <= cctBreak ? cctSlope * linear + cctOffset : (std::log2(linear) + 9.72) / 17.52;
}

double acescctDecode(double code) {
  if (code <= cctCodeBreak) {
    return (code - cctOffset) / cctSlope;
  }
  return std::min(std::exp2(code * 17.52 - 9.72), halfFloatMax);
}

double pqEncode(double luminance) {
  const double p = std::pow(luminance, m1);
  return std::pow((c1 + c2 * p) / (1 + c3 * p), m2);
}

double pqDecode(double signal) {
  const double p = std::pow(signal, 1 / m2);
  // For a signal near 0, p falls below c1; the clamp then gives 0, where a negative base with this
  // fractional exponent would give NaN.
  return std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

double hlgEncode(double light) {
  return light <= 1.0 / 12 ? std::sqrt(3 * light) : hlgA * std::log(12 * light - hlgB) + hlgC;
}

double hlgDecode(double signal) {
  return signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - hlgC) / hlgA) + hlgB) / 12;
}

// exp((0.75 - 0.55991073) / 0.17883277) is about 2.895; adding hlgB and dividing by 12 gives about
// 0.265.
double hlgReferenceWhite() { return hlgDecode(0.75); }

}  // namespace tavrin
