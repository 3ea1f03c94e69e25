#pragma once

#include <optional>

#include "ofx/instance.h"
#include "ofx_core.h"

namespace tavrin::ofx {

// The effect's region of definition at `time`, canonical: the connected source's, otherwise
// the project extent (1920 × 1080 at 0, 0 when the host does not say). Raises Error with the
// host's status when it cannot be had, kOfxStatErrValue when it is not finite, beyond ±1e9,
// empty or inverted. The rendered frame is always this region.
OfxRectD rod(const Instance& instance, OfxTime time);

// The project extent the host reports, canonical; none when it answers no project size.
// Raises Error with the host's status when the effect's properties cannot be had.
std::optional<OfxRectD> reportedProject(OfxImageEffectHandle effect);

}  // namespace tavrin::ofx
