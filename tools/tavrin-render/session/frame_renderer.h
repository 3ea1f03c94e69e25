#pragma once

#include <span>
#include <string>
#include <vector>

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
// that size at the render scale, and one render action over all of it. The images are the
// renderer's own buffers, kept from frame to frame: a full-size plate whose data window is its
// display window is lent as it was read, without a copy.
class FrameRenderer {
 public:
  // Throws PluginFailure when the plug-in's clip preferences fail.
  FrameRenderer(EffectInstance& instance, const Project& project);

  // The frame's pixels, top row first, RGBA as the plug-in wrote them (premultiplied, or opaque
  // for an RGB output; NaN where it wrote nothing), valid until the next call. Throws
  // PluginFailure "render failed at frame N: <status>" and the like.
  FloatImage& render(int frame, const FrameInputs& inputs);

 private:
  // An input clip's pixels when they cannot be the plate's own: resampled for a proxy render,
  // placed in the display window, or as a matte.
  struct Served {
    FloatImage rgba;
    std::vector<float> matte;
  };

  void connect(std::string_view clip, const PlateFrame* plate, bool matte, Served& served);
  OfxRectI outputBounds(int frame);
  void connectOutput(host::Clip& output, const host::ImageFormat& format);
  void widenOutput(std::size_t components);

  EffectInstance* instance_;
  Project project_;
  std::string outputComponents_;
  std::string outputPremultiplication_;
  Served source_;
  Served holdout_;
  FloatImage output_;
  foundation::UnsetVector<float> narrowOutput_;  // an RGB or alpha output as the plug-in writes it
};

}  // namespace tavrin::cli
