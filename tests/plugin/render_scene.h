#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "clip.h"
#include "effect.h"
#include "host.h"
#include "image.h"
#include "ofx_image_effect.h"
#include "param_set.h"
#include "plugin.h"
#include "plugin/session.h"

namespace tavrin::test {

// Frames are small: a project of 96 × 54 canonical units, 96 × 54 pixels at render scale 1.
inline constexpr OfxRectI projectPixels{0, 0, 96, 54};

// Float RGBA, premultiplied, bottom-up rows, pixel aspect 1, render scale 1.
host::ImageFormat imageFormat(OfxRectI bounds = projectPixels);

// Gives an instance the project above and connects its output to an image of it; the output.
// Throws std::out_of_range when the instance has no output clip.
host::Clip& useProject(host::Effect& effect);

// Every pixel the same.
host::Fill uniform(host::Rgba value);

// Every pixel of an image, rows from the bottom.
std::vector<host::Rgba> snapshot(const host::Image& image);

// Whether two pixels hold the same bits, NaN payloads included.
bool sameBits(const host::Rgba& a, const host::Rgba& b);

// The frame at time 0 of a new generator instance of the session's plug-in, with the project
// above; the plug-in is loaded and described for it and unloaded again. `look` sets the
// instance's parameters once it is created; without it the frame has the default look.
std::vector<host::Rgba> generatorFrame(Session& session,
                                       const std::function<void(host::ParamSet&)>& look = {});

// A test name from a case's `name`: letters and digits, the rest as underscores.
std::string identifier(std::string_view name);
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return identifier(info.param.name);
}

// One created instance of the built plug-in with the project above and its output connected.
// The plug-in is loaded and described once per test program, and an instance made then keeps
// the maps loaded, so that scenes do not load them again. The look starts with a large disc
// in the middle of the frame, draft sampling and the linear timeline; everything else is the
// context's default.
class RenderScene {
 public:
  explicit RenderScene(const std::string& context = kOfxImageEffectContextGeneral);
  // Expects every image fetched to be released; destroys the instance, clears the faults.
  ~RenderScene();
  RenderScene(const RenderScene&) = delete;
  RenderScene& operator=(const RenderScene&) = delete;

  host::Host& host() const;
  const host::Plugin& plugin() const;
  host::Effect& effect() const { return *effect_; }
  host::Clip& clip(std::string_view name) const;
  host::Clip& output() const { return clip(kOfxImageEffectOutputClipName); }
  host::Clip& source() const { return clip(kOfxImageEffectSimpleSourceClipName); }
  host::Clip& holdout() const { return clip("Holdout"); }

  // Sets a control as a user does; a choice takes its option index.
  void set(std::string_view control, double value) const;

  // Renders the whole output image at `time`, at the output format's render scale.
  OfxStatus render(OfxTime time = 0) const;
  OfxStatus render(const host::RenderArgs& args) const;
  // The output image at `time`, as the last render left it.
  host::Image& frame(OfxTime time = 0) const { return output().image(time); }

  // Images fetched and not released, over the scene's life so far.
  int unreleased() const;

 private:
  host::Effect* effect_;
  int fetchedBefore_;
  int releasedBefore_;
};

}  // namespace tavrin::test
