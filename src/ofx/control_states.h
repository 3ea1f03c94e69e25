#pragma once

#include "ofx/instance.h"
#include "ofx_core.h"

namespace tavrin::ofx {

// Shows each control the acting rules govern enabled where it acts and disabled where it does
// not, and the sky's summary only in sky mode, from the values at `time`. Only what differs
// from what the host shows is set. Best effort: a host that keeps these to itself, or a value
// that cannot be read, leaves the panel as it is; the render reads the values regardless.
void showControlStates(const Instance& instance, OfxTime time) noexcept;

}  // namespace tavrin::ofx
