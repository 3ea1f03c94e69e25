#pragma once

#include "look/settings.h"
#include "ofx/instance.h"
#include "ofx_core.h"
#include "sky/sky_controls.h"

namespace tavrin::ofx {

// The look controls at a time, validated; Error with the host's status when one cannot be read.
Settings manualSettingsAt(const Instance& instance, OfxTime time);

// The sky controls at a time. In manual mode only the mode is read: the others are ignored.
sky::SkyControls skyControlsAt(const Instance& instance, OfxTime time);
// All of them, whatever the mode.
sky::SkyControls allSkyControlsAt(const Instance& instance, OfxTime time);

// The frame's time in seconds: host time over the effect's frame rate.
double secondsAt(const Instance& instance, OfxTime time);

// What a frame renders with: the manual settings, or in sky mode the sky's in place of the
// controls it computes. std::runtime_error with the sky's reason when the sky cannot be had
// (an unreadable time, an instant outside the years covered, a sky value that is not a number).
Settings settingsAt(const Instance& instance, OfxTime time);

}  // namespace tavrin::ofx
