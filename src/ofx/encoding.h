#pragma once

#include "look/choices.h"
#include "look/settings.h"
#include "render/pixel.h"

namespace tavrin::ofx {

// Timeline encodings. The first three keep Rec.709 primaries: linear, sRGB, Rec.709 gamma 2.4.
// The others take the renderer's linear Rec.709 light through the space's matrix (whites
// adapted with the Bradford transform) and then its curve: ACEScg and ACES2065-1 (linear AP1
// and AP0), ACEScct (AP1 with its log curve), linear Rec.2020, Rec.2100 PQ (linear 1.0 at the
// HDR reference white, clipped to the curve's 0 … 1) and HLG (linear 1.0 at the scene light
// coded at 75 %, clipped at 0), and Display P3 (the sRGB curve). Decoding is the exact inverse.
//
// The sRGB-like curves keep the sign of a colour (odd extension), and the linear spaces keep
// the negative components of colours outside their gamut, so such values survive a round trip.
// A colour beyond the range of float after a conversion (a huge sRGB value decoded, a huge
// premultiplied one made straight) saturates at the largest float of its sign.
// The matrices of a wide-gamut encoding (encoding.cpp).
struct Gamut;

struct TimelineEncoding {
  Encoding encoding = Encoding::srgb;
  // The curve's input at linear 1.0: for PQ nits ÷ 10000, for HLG the scene light; else 1.
  double lightScale = 1;
  const Gamut* gamut = nullptr;  // the wide-gamut encodings' matrices; null for Rec.709 ones
};

// The encoding the settings choose, with its HDR reference white.
TimelineEncoding timelineEncoding(const Settings& settings);

// A finite pixel read from an image in `encoding`, premultiplied or straight, as linear light
// premultiplied by its alpha clamped to 0 … 1. Callers leave non-finite pixels undecoded.
Pixel linearPixel(Pixel pixel, bool premultiplied, const TimelineEncoding& encoding);

// The inverse, for writing a linear premultiplied pixel into an image that is `premultiplied`
// or straight: alpha clamped to 0 … 1, colour 0 where alpha is 1e-8 or less.
Pixel encodedPixel(Pixel linear, bool premultiplied, const TimelineEncoding& encoding);

}  // namespace tavrin::ofx
