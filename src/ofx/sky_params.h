#pragma once

#include "ofx/instance.h"
#include "sky/sky_controls.h"
#include "ofx_image_effect.h"
#include "ofx_param.h"

namespace tavrin::ofx {

// Describe: the sky's group's controls, its read-only summary and the hidden report parameters.
void defineSkyParams(OfxParamSetHandle paramSet);

// The handles of the sky's controls and of the report parameters, for the instance.
void addSkyHandles(Instance& instance);

// The instance's handle of one sky control.
inline OfxParamHandle skyHandle(const Instance& instance, sky::SkyParam param) {
  return instance.skyHandles.at(static_cast<std::size_t>(param));
}

// Instance-changed for the sky's parameters: a change of a sky control, or of the host's time,
// rewrites the summary of the frame at the change's time; the report button writes the report.
// std::invalid_argument for a report of a sky that cannot be computed.
void skyChanged(const Instance& instance, OfxPropertySetHandle inArgs);

// Writes the summary of the sky at `time` where it differs from the text shown: the sky's, or
// in sky mode why it cannot be computed. In manual mode, hidden, it is left as it is.
void showSkySummary(const Instance& instance, OfxTime time);

}  // namespace tavrin::ofx
