#pragma once

// The Moon's geocentric place from the main terms of the ELP-2000/82 theory (60 terms in
// longitude and distance, 60 in latitude): ecliptic coordinates referred to the mean equinox
// of date, in degrees and kilometres, for Julian centuries of dynamical time since J2000.0.
// Adding the nutation in longitude gives the apparent longitude; light time is included.
namespace tavrin::sky {

// The fundamental arguments, in degrees, and the eccentricity factor of the Earth's orbit.
struct LunarArguments {
  double meanLongitude;  // L′
  double elongation;     // D
  double sunAnomaly;     // M
  double moonAnomaly;    // M′
  double latitudeArgument;  // F
  double ascendingNode;  // Ω, of the mean orbit
  double eccentricity;   // E
};

struct MoonPosition {
  double longitude;   // λ, mean equinox of date
  double latitude;    // β
  double distanceKm;  // Δ, centre to centre
  LunarArguments arguments;
};

LunarArguments lunarArguments(double T);
MoonPosition moonPosition(double T);

}  // namespace tavrin::sky
