#pragma once

// Nutation in longitude and obliquity, and the obliquity of the ecliptic, for an instant in
// Julian centuries of dynamical time since J2000.0. All in degrees.
namespace tavrin::sky {

struct Nutation {
  double longitude;      // Δψ
  double obliquity;      // Δε
  double meanObliquity;  // ε0
  double trueObliquity;  // ε = ε0 + Δε
};

Nutation nutation(double T);

}  // namespace tavrin::sky
