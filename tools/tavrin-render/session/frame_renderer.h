#pragma once

#include <span>
#include <string>

#include "float_image.h"
#include "ofx_core.h"
#include "plate.h"
#include "session/effect_instance.h"

namespace tavrin::cli {

// What the host's project says, for every frame.
struct Project {
  ImageSize size;  // the project's extent, canonical pixels: the plate's size when there is one
  double frameRate = 24;
  double renderScale = 1;
  std::span<const int> frames;  // the frames of the run, for the clips' frame range
};

// The plates of one frame, full size; null for none.
struct FrameInputs {
  const PlateFrame* source = nullptr;
  const PlateFrame* holdout = nullptr;
};

// Renders frames of an instance as a host does: the project and the clips' formats set once
// (the output's from the plug-in's clip preferences), then for each frame the plates handed to
// the input clips at the render scale, the region of definition asked for, an output image of
// that size at the render scale, and one render action over all of it.
class FrameRenderer {
 public:
  // Throws PluginFailure when the plug-in's clip preferences fail.
  FrameRenderer(EffectInstance& instance, const Project& project);

  // The frame's pixels, top row first, RGBA as the plug-in wrote them (premultiplied, or opaque
  // for an RGB output). Throws PluginFailure "render failed at frame N: <status>" and the like.
  FloatImage render(int frame, const FrameInputs& inputs);

 private:
  void connect(std::string_view clip, const PlateFrame* plate, bool matte);
  OfxRectI outputBounds(int frame);

  EffectInstance* instance_;
  Project project_;
  std::string outputComponents_;
  std::string outputPremultiplication_;
};

}  // namespace tavrin::cli
