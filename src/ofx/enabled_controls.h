#pragma once

#include <string_view>

#include "ofx/instance.h"
#include "ofx_core.h"

namespace tavrin::ofx {

// Enables or disables one Moon control by name; hosts that keep this to themselves are left
// alone.
void showEnabled(const Instance& instance, std::string_view name, bool enabled);

// "HDR reference white" shown enabled only while the timeline encoding is Rec.2100 PQ, the one
// encoding it changes; best effort.
void showHdrWhite(const Instance& instance) noexcept;

// Instance-changed: a change of the encoding shows the HDR white enabled or disabled.
void encodingChanged(const Instance& instance, OfxPropertySetHandle inArgs);

}  // namespace tavrin::ofx
