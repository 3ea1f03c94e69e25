#pragma once

#include "sky/nutation.h"

// The Sun's apparent geocentric place from the Earth's heliocentric VSOP87 series (the
// periodic terms published for the almanac, good to about a second of arc), converted to the
// FK5 system, with nutation and aberration, for Julian centuries of dynamical time.
namespace tavrin::sky {

struct SunPosition {
  double longitude;  // apparent λ, true equinox of date, degrees
  double latitude;   // apparent β, degrees
  double distanceAu;
};

// The Earth's heliocentric ecliptic longitude and latitude (radians, not reduced) and distance
// (AU), referred to the mean dynamical ecliptic and equinox of date.
struct Heliocentric {
  double longitude;
  double latitude;
  double distanceAu;
};

Heliocentric earthHeliocentric(double T);
SunPosition sunPosition(double T, const Nutation& n);

}  // namespace tavrin::sky
