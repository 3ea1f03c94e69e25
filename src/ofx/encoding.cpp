#include "ofx/encoding.h"

#include <algorithm>
#include <cmath>

#include "foundation/srgb_curve.h"

namespace tavrin::ofx {
namespace {

constexpr double invisible = 1e-8;  // alpha at or below which a pixel has no colour
constexpr double inverseGamma = 0.4166666666666667;

double gammaDecode(double v) { return std::pow(v, 2.4); }
double gammaEncode(double v) { return std::pow(v, inverseGamma); }

// Applies a transfer curve of non-negative values to c, mirrored for negative ones.
template <class Curve>
double odd(Curve curve, double c) {
  return c < 0 ? -curve(-c) : curve(c);
}

double decoded(double c, Encoding encoding) {
  if (encoding == Encoding::linearRec709) {
    return c;
  }
  return encoding == Encoding::srgb ? odd(srgbDecode, c) : odd(gammaDecode, c);
}

double encoded(double c, Encoding encoding) {
  if (encoding == Encoding::linearRec709) {
    return c;
  }
  return encoding == Encoding::srgb ? odd(srgbEncode, c) : odd(gammaEncode, c);
}

double clampedAlpha(float alpha) { return std::clamp(static_cast<double>(alpha), 0.0, 1.0); }

// The factor that turns premultiplied colour into straight colour.
double unpremultiplier(double alpha) { return alpha > invisible ? 1 / alpha : 0; }

}  // namespace

Pixel linearPixel(Pixel pixel, bool premultiplied, Encoding encoding) {
  const double a = clampedAlpha(pixel.a);
  const double k = premultiplied ? unpremultiplier(a) : 1;
  const auto channel = [&](float c) { return saturatingNarrow(decoded(c * k, encoding) * a); };
  return {channel(pixel.r), channel(pixel.g), channel(pixel.b), static_cast<float>(a)};
}

Pixel encodedPixel(Pixel linear, bool premultiplied, Encoding encoding) {
  const double a = clampedAlpha(linear.a);
  const double k = unpremultiplier(a);
  const double m = premultiplied ? a : 1;
  if (a == 1 && encoding == Encoding::srgb) {  // k = m = 1: the channel itself, encoded
    return {srgbEncodedFloat(linear.r), srgbEncodedFloat(linear.g), srgbEncodedFloat(linear.b),
            1.0f};
  }
  const auto channel = [&](float c) { return saturatingNarrow(encoded(c * k, encoding) * m); };
  return {channel(linear.r), channel(linear.g), channel(linear.b), static_cast<float>(a)};
}

}  // namespace tavrin::ofx
