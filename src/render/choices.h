#pragma once

// Option indices of the choice controls the renderer branches on, as held in Settings.
namespace tavrin::choice {

inline constexpr double lunarEclipse = 1;         // event
inline constexpr double solarEclipse = 2;         // event
inline constexpr double cameraFieldOfView = 1;    // sizing
inline constexpr double compositeOverSource = 0;  // output
inline constexpr double transparentLayer = 1;     // output
inline constexpr double generatedSky = 2;         // output
inline constexpr double preserveSourceSky = 0;    // integration
inline constexpr double rebuildLocalSky = 1;      // integration

}  // namespace tavrin::choice
