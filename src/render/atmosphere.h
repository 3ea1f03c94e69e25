#pragma once

#include <cstdint>

#include "foundation/colour.h"

namespace tavrin {

class Renderer;

// What the air around the Moon adds to the picture: the glow of scattered moonlight, the
// clouds, and the generated sky behind them (Renderer::background and gradeSky).

// The shape of the glow, in Moon radii.
// How far the centre moves toward the lit side, per unit of the Sun direction across the
// view (1 at the quarters, 0 at new and full Moon).
inline constexpr double glowShift = 0.38;
// Radius of the flat core around that centre.
inline constexpr double glowCore = 0.75;
// Added to the halo width control as the fall-off length, so that a width of 0 still fades.
inline constexpr double glowFalloff = 0.05;
// Intensity of the core per unit of the halo control, for a fully lit disc.
inline constexpr double glowStrength = 0.08;
// The glow's colour, relative to blue: scattering favours the shorter wavelengths.
inline constexpr double glowRed = 0.9;
inline constexpr double glowGreen = 0.94;
// Alpha of the glow per unit of intensity, and at most.
inline constexpr double glowOpacity = 0.3;
inline constexpr double glowOpacityLimit = 0.5;

// Intensity of the scattered light around the Moon at (x, y) in Moon radii from the disc
// centre, turned by the disc rotation; 0 beyond glowReach.
double glow(const Renderer& r, double x, double y);

// Integer hash of the cloud lattice (32-bit, all arithmetic modulo 2^32).
std::uint32_t latticeHash(std::uint32_t v);

// One octave of value noise at noise coordinates (X, Y), in [0, 1]. Lattice indices are
// taken modulo 2^32, the wrap-around the hash works in, so any finite coordinate is defined.
double valueNoise(double x, double y);

// Five octaves of value noise, between 0 and the sum of the octave amplitudes (≈ 1.38).
double cloudNoise(double x, double y);

// Cloud density δ at canonical (x, y) for this frame, between 0 and the cloud cover.
double cloudDensity(const Renderer& r, double x, double y);

// Colour of the lit clouds of the generated sky, before the sky grade, for daylight dl.
Rgb cloudColour(double dl);

}  // namespace tavrin
