#pragma once

#include <array>

#include "foundation/colour.h"

// Linear RGB spaces by their primaries and white, and the exact matrices between them, computed
// in double at compile time: RGB → CIE XYZ from the chromaticities, and the white adapted with
// the Bradford transform where two spaces' whites differ.
namespace tavrin {

// A 3 × 3 matrix, rows first, applied to a column (r, g, b).
struct Matrix3 {
  std::array<std::array<double, 3>, 3> m{};

  constexpr Rgb operator()(Rgb c) const {
    return {m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b,
            m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b,
            m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b};
  }
};

constexpr Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
  Matrix3 p;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      p.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
  }
  return p;
}

// The inverse of a non-singular matrix, by its adjugate.
constexpr Matrix3 inverse(const Matrix3& a) {
  const auto& m = a.m;
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  return {{{{c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
             (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
            {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
             (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
            {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
             (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det}}}};
}

// CIE 1931 xy.
struct Chromaticity {
  double x = 0;
  double y = 0;

  bool operator==(const Chromaticity&) const = default;
};

struct Primaries {
  Chromaticity red;
  Chromaticity green;
  Chromaticity blue;
  Chromaticity white;
};

namespace primaries {
inline constexpr Chromaticity d65{0.3127, 0.3290};
inline constexpr Chromaticity acesWhite{0.32168, 0.33767};
// ITU-R BT.709, BT.2020; SMPTE EG 432-1 (P3) with the D65 white; SMPTE ST 2065-1 (AP0) and
// the ACEScg working primaries (AP1), both with the ACES white.
inline constexpr Primaries rec709{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, d65};
inline constexpr Primaries rec2020{{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, d65};
inline constexpr Primaries p3d65{{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, d65};
inline constexpr Primaries ap0{{0.7347, 0.2653}, {0.0, 1.0}, {0.0001, -0.0770}, acesWhite};
inline constexpr Primaries ap1{{0.713, 0.293}, {0.165, 0.830}, {0.128, 0.044}, acesWhite};
}  // namespace primaries

// XYZ of a chromaticity at luminance Y = 1.
constexpr Rgb xyzOf(Chromaticity c) { return {c.x / c.y, 1, (1 - c.x - c.y) / c.y}; }

// Linear RGB → XYZ, the white at Y = 1.
constexpr Matrix3 rgbToXyz(const Primaries& p) {
  const Rgb r = xyzOf(p.red);
  const Rgb g = xyzOf(p.green);
  const Rgb b = xyzOf(p.blue);
  const Matrix3 columns{{{{r.r, g.r, b.r}, {r.g, g.g, b.g}, {r.b, g.b, b.b}}}};
  const Rgb s = inverse(columns)(xyzOf(p.white));
  return {{{{r.r * s.r, g.r * s.g, b.r * s.b},
            {r.g * s.r, g.g * s.g, b.g * s.b},
            {r.b * s.r, g.b * s.g, b.b * s.b}}}};
}

// XYZ under one white → XYZ under another, by the Bradford cone response.
constexpr Matrix3 bradford(Chromaticity from, Chromaticity to) {
  constexpr Matrix3 cone{
      {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}}};
  const Rgb s = cone(xyzOf(from));
  const Rgb d = cone(xyzOf(to));
  const Matrix3 gain{{{{d.r / s.r, 0, 0}, {0, d.g / s.g, 0}, {0, 0, d.b / s.b}}}};
  return inverse(cone) * gain * cone;
}

// Linear RGB in `from` → linear RGB in `to`.
constexpr Matrix3 conversion(const Primaries& from, const Primaries& to) {
  const Matrix3 toXyz = rgbToXyz(from);
  const Matrix3 fromXyz = inverse(rgbToXyz(to));
  return from.white == to.white ? fromXyz * toXyz
                                : fromXyz * bradford(from.white, to.white) * toXyz;
}

}  // namespace tavrin
