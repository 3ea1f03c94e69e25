#pragma once

#include <cstdint>

namespace tavrin {

class Renderer;

// Integer hash of the cloud lattice (32-bit, all arithmetic modulo 2^32).
std::uint32_t latticeHash(std::uint32_t v);

// One octave of value noise at noise coordinates (X, Y), in [0, 1]. Lattice indices are
// taken modulo 2^32, the wrap-around the hash works in, so any finite coordinate is defined.
double valueNoise(double x, double y);

// Five octaves of value noise, between 0 and the sum of the octave amplitudes (≈ 1.38).
double cloudNoise(double x, double y);

// Cloud density δ at canonical (x, y) for this frame, between 0 and the cloud cover.
double cloudDensity(const Renderer& r, double x, double y);

}  // namespace tavrin
