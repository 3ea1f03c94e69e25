/*
 * Converts pixels between a timeline encoding and linear Rec.709 light premultiplied by alpha.
 * timelineEncoding comes first and fixes the curve's scale and the matrices; linearPixel and
 * encodedPixel then take its result with every pixel. Both work on straight colour, because the
 * curves are not linear: alpha is divided out before the curve and multiplied in after it.
 * Encodings with other primaries branch off to the wide functions, which add a matrix step.
 */
#include "ofx/encoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/colour_matrices.h"
#include "foundation/srgb_curve.h"
#include "foundation/transfer_curves.h"

namespace tavrin::ofx {
namespace {

constexpr double invisible = 1e-8;  // alpha at or below which a pixel has no colour
// 1 / 2.4, so that gammaEncode undoes gammaDecode.
constexpr double inverseGamma = 0.4166666666666667;
constexpr double pqPeakNits = 10000;

double gammaDecode(double v) { return std::pow(v, 2.4); }
double gammaEncode(double v) { return std::pow(v, inverseGamma); }

// Applies a transfer curve of non-negative values to c, mirrored for negative ones.
template <class Curve>
double odd(Curve curve, double c) {
  // pow of a negative base with a fractional exponent is NaN, so the curve sees only the
  // magnitude: -0.5 through gammaDecode gives -(0.5^2.4), about -0.19.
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

// Relies on the order of the enumerators: a wide-gamut encoding placed before rec709Gamma24 would
// get a null gamut and be decoded with the plain gamma.
bool keepsRec709(Encoding encoding) { return encoding <= Encoding::rec709Gamma24; }

}  // namespace

// Linear Rec.709 to the space's linear RGB and back.
struct Gamut {
  Matrix3 fromRec709;
  Matrix3 toRec709;
};

namespace {

constexpr Gamut gamutOf(const Primaries& space) {
  const Matrix3 m = conversion(primaries::rec709, space);
  return {m, inverse(m)};
}

// These have static storage, so a TimelineEncoding can hold a pointer to one and be copied freely.
constexpr Gamut ap0 = gamutOf(primaries::ap0);
constexpr Gamut ap1 = gamutOf(primaries::ap1);
constexpr Gamut rec2020 = gamutOf(primaries::rec2020);
constexpr Gamut p3 = gamutOf(primaries::p3d65);

const Gamut* gamut(Encoding encoding) {
  if (keepsRec709(encoding)) return nullptr;
  switch (encoding) {
    case Encoding::aces2065:
      return &ap0;
    case Encoding::acescg:
    case Encoding::acescct:
      return &ap1;
    case Encoding::displayP3:
      return &p3;
    // Linear Rec.2020, PQ and HLG share these primaries. An encoding added without its own case
    // also lands here.
    default:
      return &rec2020;
  }
}

// The curve of a wide-gamut encoding, on the space's linear value.
double curveEncoded(double v, const TimelineEncoding& timeline) {
  switch (timeline.encoding) {
    case Encoding::acescct:
      return acescctEncode(v);
    case Encoding::rec2100Pq:
      // With hdrWhite 200 the scale is 0.02, so linear 1.0 enters the curve at 0.02 and anything
      // above linear 50 clips to 1.
      return pqEncode(std::clamp(v * timeline.lightScale, 0.0, 1.0));
    case Encoding::rec2100Hlg:
      return hlgEncode(std::max(v * timeline.lightScale, 0.0));
    case Encoding::displayP3:
      return odd(srgbEncode, v);
    default:
      return v;
  }
}

// Its inverse, saturated to the range of float so that the matrix sees finite values.
double curveDecoded(double c, const TimelineEncoding& timeline) {
  double v = c;
  switch (timeline.encoding) {
    case Encoding::acescct:
      v = acescctDecode(c);
      break;
    case Encoding::rec2100Pq:
      v = pqDecode(std::clamp(c, 0.0, 1.0)) / timeline.lightScale;
      break;
    case Encoding::rec2100Hlg:
      v = hlgDecode(std::max(c, 0.0)) / timeline.lightScale;
      break;
    case Encoding::displayP3:
      v = odd(srgbDecode, c);
      break;
    default:
      break;
  }
  constexpr double largest = std::numeric_limits<float>::max();
  // An infinity reaching the matrix could meet one of opposite sign and turn the sum into NaN.
  return std::clamp(v, -largest, largest);
}

Pixel wideLinearPixel(Pixel pixel, double a, double k, const TimelineEncoding& timeline) {
  if (k == 0) {
    return {0, 0, 0, static_cast<float>(a)};
  }
  const auto straight = [&](float c) { return curveDecoded(c * k, timeline); };
  const Rgb light =
      timeline.gamut->toRec709({straight(pixel.r), straight(pixel.g), straight(pixel.b)});
  return {saturatingNarrow(light.r * a), saturatingNarrow(light.g * a),
          saturatingNarrow(light.b * a), static_cast<float>(a)};
}

Pixel wideEncodedPixel(Pixel linear, double a, double k, double m,
                       const TimelineEncoding& timeline) {
  // k is 0 when alpha is too small to divide by. Returning early matters because a curve need not
  // map 0 to 0: ACEScct codes black above zero, which would tint an empty pixel.
  if (k == 0) {
    return {0, 0, 0, static_cast<float>(a)};
  }
  const Rgb space = timeline.gamut->fromRec709({linear.r * k, linear.g * k, linear.b * k});
  const auto channel = [&](double v) { return saturatingNarrow(curveEncoded(v, timeline) * m); };
  return {channel(space.r), channel(space.g), channel(space.b), static_cast<float>(a)};
}

}  // namespace

TimelineEncoding timelineEncoding(const Settings& settings) {
  const Encoding encoding = chosen<Encoding>(settings.encoding);
  switch (encoding) {
    case Encoding::rec2100Pq:
      return {encoding, settings.hdrWhite / pqPeakNits, gamut(encoding)};
    case Encoding::rec2100Hlg:
      return {encoding, hlgReferenceWhite(), gamut(encoding)};
    default:
      return {encoding, 1, gamut(encoding)};
  }
}

Pixel linearPixel(Pixel pixel, bool premultiplied, const TimelineEncoding& timeline) {
  const double a = clampedAlpha(pixel.a);
  // Straight input keeps k at 1 even when alpha is 0; the later multiplication by alpha still
  // makes its colour 0.
  const double k = premultiplied ? unpremultiplier(a) : 1;
  if (!keepsRec709(timeline.encoding)) {
    return wideLinearPixel(pixel, a, k, timeline);
  }
  const Encoding encoding = timeline.encoding;
  // Premultiplied sRGB 0.25 at alpha 0.5: k is 2, the curve decodes 0.5 to about 0.214, and the
  // result is about 0.107.
  const auto channel = [&](float c) { return saturatingNarrow(decoded(c * k, encoding) * a); };
  return {channel(pixel.r), channel(pixel.g), channel(pixel.b), static_cast<float>(a)};
}

Pixel encodedPixel(Pixel linear, bool premultiplied, const TimelineEncoding& timeline) {
  const double a = clampedAlpha(linear.a);
  // Not conditional on `premultiplied`, as it is in linearPixel: the linear input is premultiplied
  // whatever the image holds.
  const double k = unpremultiplier(a);
  const double m = premultiplied ? a : 1;
  const Encoding encoding = timeline.encoding;
  if (!keepsRec709(encoding)) {
    return wideEncodedPixel(linear, a, k, m, timeline);
  }
  if (a == 1 && encoding == Encoding::srgb) {  // k = m = 1: the channel itself, encoded
    return {srgbEncodedFloat(linear.r), srgbEncodedFloat(linear.g), srgbEncodedFloat(linear.b),
            1.0f};
  }
  // k = 0 needs no early return here, since these curves map 0 to 0. Linear 0.107 at alpha 0.5
  // becomes 0.5 in a straight image and 0.25 in a premultiplied one.
  const auto channel = [&](float c) { return saturatingNarrow(encoded(c * k, encoding) * m); };
  return {channel(linear.r), channel(linear.g), channel(linear.b), static_cast<float>(a)};
}

}  // namespace tavrin::ofx
