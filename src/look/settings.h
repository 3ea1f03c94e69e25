#pragma once

#include "look/choices.h"

// The values of every look control, one double each. Choice controls hold a
// whole option index (look/choices.h). Angles are degrees; see the control table for ranges.
namespace tavrin {

struct Settings {
  double look = option(Look::fullMoon);
  double event = option(Event::moon);
  double phase = 0.5;           // 0/1 new, 0.25 first quarter, 0.5 full, 0.75 last quarter
  double earthshine = 0.006;
  double relief = 0;
  double renderModel = option(RenderModel::standard);
  double detail = 1;
  double centerX = 0.5;         // fraction of frame width from the left edge
  double centerY = 0.72;        // fraction of frame height from the bottom edge
  double diameter = 0.06;       // fraction of frame height (manual sizing)
  double rotation = 0;          // degrees clockwise
  double longitude = 0;         // degrees
  double latitude = 0;          // degrees
  double sizing = option(Sizing::manualDiameter);
  double verticalFov = 18;      // degrees
  double angularDiameter = 0.518;  // degrees
  double softness = 0.55;       // pixels at a frame height of 1080
  double integration = option(Integration::preserveSourceSky);
  double maskStrength = 1;
  double maskInvert = option(MaskInvert::normal);
  double tint = 0;              // positive adds magenta
  double phaseOrientation = 0;  // degrees clockwise
  double surfaceRoll = 0;       // degrees clockwise
  double rotationSpeed = 0;     // degrees per second
  double phaseSpeed = 0;        // cycles per second
  double animationStart = 0;    // seconds
  double skyBrightness = 0;     // stops
  double skyWarmth = 0;
  double brightness = 0;        // stops
  double contrast = 1;
  double saturation = 0.6;
  double warmth = 0;
  double timeOfDay = 23;        // hours
  double atmosphere = 0.15;
  double altitude = 45;         // degrees above the horizon
  double halo = 0.06;
  double haloWidth = 0.25;      // Moon radii
  double clouds = 0;
  double cloudScale = 2;
  double cloudSpeed = 0.02;     // frame widths per second
  double cloudSoftness = 0.6;
  double eclipseProgress = 0.5;
  double shadowRadius = 1.36;   // Moon radii
  double shadowOffset = 0.15;   // Moon radii
  double penumbra = 0.28;       // Moon radii
  double bloodBrightness = 0.09;
  double bloodRedness = 0.8;
  double sunRadius = 0.96;      // Sun radius / Moon radius
  double corona = 1;
  double coronaLength = 0.8;
  double solarOffset = 0.04;    // Moon radii
  double output = option(Output::generatedSky);
  double encoding = option(Encoding::srgb);
  double hdrWhite = 203;        // nits at linear 1.0 in Rec.2100 PQ (ITU-R BT.2408)
  double quality = option(Quality::standard);
  double opacity = 1;

  bool operator==(const Settings&) const = default;
};

// Moon radii the Sun's centre travels across a solar eclipse as eclipseProgress goes from 0
// to 1, centred on the Moon at 0.5.
inline constexpr double solarEclipseTravel = 5.2;

}  // namespace tavrin
