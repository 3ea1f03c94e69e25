/*
 * Turns selected enumerators into compile-time doubles through option, so render code compares a
 * choice with a named value and needs no cast.
 */
#pragma once

#include "look/choices.h"

// Option values of the choice controls the renderer branches on, as held in Settings.
namespace tavrin::choice {

inline constexpr double lunarEclipse = option(Event::lunarEclipse);
inline constexpr double solarEclipse = option(Event::solarEclipse);
inline constexpr double physical = option(RenderModel::physical);
inline constexpr double cameraFieldOfView = option(Sizing::cameraFieldOfView);
inline constexpr double compositeOverSource = option(Output::compositeOverSource);
inline constexpr double transparentLayer = option(Output::transparentLayer);
inline constexpr double generatedSky = option(Output::generatedSky);
inline constexpr double preserveSourceSky = option(Integration::preserveSourceSky);
inline constexpr double rebuildLocalSky = option(Integration::rebuildLocalSky);
// compositeScene tests mode < opaqueDisc, so order matters: 0 and 1 fill beneath the layer, 2 and
// above do not.
inline constexpr double opaqueDisc = option(Integration::opaqueDisc);

}  // namespace tavrin::choice
