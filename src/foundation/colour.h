#pragma once

namespace tavrin {

// The channels of a colour in linear light, Rec.709 primaries. T is double where colours are
// computed and float where they are stored (map texels, pixels), whose layout is that of the
// channels alone, in this order.
template <typename T>
struct RgbOf {
  T r = 0;
  T g = 0;
  T b = 0;

  bool operator==(const RgbOf&) const = default;
};

// The same with alpha; whether the colour is premultiplied is said where it is used.
template <typename T>
struct RgbaOf {
  T r = 0;
  T g = 0;
  T b = 0;
  T a = 0;

  bool operator==(const RgbaOf&) const = default;
};

// An unpremultiplied colour being computed. Each operation evaluates its channels in the
// order r, g, b.
using Rgb = RgbOf<double>;

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(double k, Rgb a) { return {k * a.r, k * a.g, k * a.b}; }

// Channel-by-channel product, as a gain or filter applies to a colour.
inline Rgb product(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

// Rec.709 luminance, in the precision of the channels (a float image's matte is computed in
// float).
template <typename T>
T luminanceOf(RgbOf<T> c) {
  return static_cast<T>(0.2126) * c.r + static_cast<T>(0.7152) * c.g + static_cast<T>(0.0722) * c.b;
}
inline double luminance(Rgb c) { return luminanceOf(c); }

}  // namespace tavrin
