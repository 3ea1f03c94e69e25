#pragma once

#include "sky/moon_position.h"
#include "sky/nutation.h"

// The Moon's librations and the position angle of its axis, for a place of the Moon seen from
// somewhere (geocentric or topocentric): optical plus physical librations.
namespace tavrin::sky {

struct Libration {
  double longitude;  // l, of the sub-observer point, degrees (positive: the east limb turns in)
  double latitude;   // b, degrees (positive: the north pole turns in)
  double axisAngle;  // P, position angle of the north pole from celestial north, eastward
};

// λ, β: the Moon's apparent ecliptic longitude and latitude seen from the observer; α: its
// apparent right ascension; T: Julian centuries of dynamical time; all in degrees.
Libration libration(double T, double lambda, double beta, double alpha,
                    const LunarArguments& a, const Nutation& n);

}  // namespace tavrin::sky
