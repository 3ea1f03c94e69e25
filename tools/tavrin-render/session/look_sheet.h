#pragma once

#include <vector>

#include "float_image.h"
#include "options.h"
#include "progress_bar.h"
#include "session/described_controls.h"
#include "session/effect_instance.h"
#include "session/frame_renderer.h"

namespace tavrin::cli {

// Every look rendered at one frame, each applied as the Apply look button does and followed by
// the --set and --key controls, in a labelled grid. Leaves the instance at the last look.
FloatImage renderLookSheet(EffectInstance& instance, FrameRenderer& renderer, const std::vector<ControlInfo>& controls,
                           const Options& options, int frame, const FrameInputs& inputs, ProgressBar& progress);

}  // namespace tavrin::cli
