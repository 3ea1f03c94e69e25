#pragma once

#include "ofx/instance.h"
#include "ofx_image_effect.h"
#include "ofx_param.h"

namespace tavrin::ofx {

// A hidden button a host (tavrin-render) presses, through instance-changed at a time, to have
// the sky of that frame written into the hidden read-only string `skyReportText` as JSON.
inline constexpr const char* skyReportButton = "skyReport";
inline constexpr const char* skyReportText = "skyReportText";

// Describe: the "Sky" group's controls and the hidden report parameters.
void defineSkyParams(OfxParamSetHandle paramSet);

// The names of every parameter defined by defineSkyParams, for the instance's handles.
void addSkyHandles(Instance& instance);

// Instance-changed for the sky's parameters: a change of mode or of the eclipses box shows
// the controls the sky computes disabled (where the host lets a plug-in say so); the report
// button writes the report. std::invalid_argument for a sky that cannot be computed.
void skyChanged(const Instance& instance, OfxPropertySetHandle inArgs);

// Shows the computed controls enabled or disabled as the current mode says; best effort.
void showSkyOverrides(const Instance& instance) noexcept;

}  // namespace tavrin::ofx
