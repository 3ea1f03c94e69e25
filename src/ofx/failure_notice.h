#pragma once

#include "ofx_image_effect.h"

namespace tavrin::ofx {

// Why an action failed, told to the user through the host's message suite where it has one,
// as an error. An instance tells a failure once, until a render of it succeeds: as the
// effect's persistent message where the host keeps one, which that render then clears. An
// effect without an instance (a descriptor, a failed create) tells every failure. Nothing here
// changes what the action returns.
void tellFailure(OfxImageEffectHandle effect, const char* text) noexcept;
void tellRenderSucceeded(OfxImageEffectHandle effect) noexcept;

}  // namespace tavrin::ofx
