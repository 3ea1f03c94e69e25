#pragma once

#include "ofx/instance.h"
#include "sky/sky_controls.h"
#include "ofx_image_effect.h"
#include "ofx_param.h"

namespace tavrin::ofx {

// Describe: the "Sky" group's controls and the hidden report parameters.
void defineSkyParams(OfxParamSetHandle paramSet);

// The handles of the sky's controls and of the report parameters, for the instance.
void addSkyHandles(Instance& instance);

// The instance's handle of one sky control.
inline OfxParamHandle skyHandle(const Instance& instance, sky::SkyParam param) {
  return instance.skyHandles.at(static_cast<std::size_t>(param));
}

// Instance-changed for the sky's parameters: a change of mode or of the eclipses box shows
// the controls the sky computes disabled (where the host lets a plug-in say so); the report
// button writes the report. std::invalid_argument for a sky that cannot be computed.
void skyChanged(const Instance& instance, OfxPropertySetHandle inArgs);

// Shows the computed controls enabled or disabled as the current mode says; best effort.
void showSkyOverrides(const Instance& instance) noexcept;

}  // namespace tavrin::ofx
