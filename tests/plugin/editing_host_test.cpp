// A host as editing frameworks are: the filter context only, straight RGBA with rows stored
// from the top, no project size, extent, pixel aspect or frame rate answered, and a new
// instance created and destroyed for every frame it renders.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

using host::Rgba;

Rgba plate(int x, int y) {
  return {0.01f * static_cast<float>(x), 0.05f, 0.3f - 0.005f * static_cast<float>(y), 1};
}

// One frame of a look that moves with time, in a fresh instance.
std::vector<Rgba> renderFrame(OfxTime time, bool editingHost) {
  const RenderScene scene(kOfxImageEffectContextFilter);
  host::ImageFormat format = imageFormat();
  if (editingHost) {
    format.premultiplication = kOfxImageUnPreMultiplied;
    format.topDown = true;
    for (const char* unknown :
         {kOfxImageEffectPropProjectSize, kOfxImageEffectPropProjectOffset,
          kOfxImageEffectPropProjectExtent, kOfxImageEffectPropProjectPixelAspectRatio,
          kOfxImageEffectPropFrameRate}) {
      scene.effect().properties().forget(unknown);
    }
  }
  scene.source().connect(format, plate);
  scene.output().connect(format);
  if (editingHost) {
    for (const char* clip : {"Source", "Output"}) {
      scene.clip(clip).adjustImages(
          [](host::PropertySet& image) { image.forget(kOfxImagePropPixelAspectRatio); });
    }
  }
  scene.set("rotationSpeed", 40);
  scene.set("phaseSpeed", 0.01);
  scene.set("encoding", 1);
  EXPECT_EQ(scene.render(time), kOfxStatOK);
  return snapshot(scene.frame(time));
}

// Opaque straight pixels are the premultiplied ones, so the frames are those of a host that
// answers everything with premultiplied images at 24 frames per second.
TEST(EditingHost, GetsTheFramesOfAHostThatAnswersEverything) {
  std::vector<Rgba> plateOnly;
  for (int y = 0; y < 54; ++y) {
    for (int x = 0; x < 96; ++x) {
      plateOnly.push_back(plate(x, y));
    }
  }
  std::vector<Rgba> previous;
  for (const OfxTime time : {0.0, 12.0, 24.0}) {
    SCOPED_TRACE(time);
    const std::vector<Rgba> frame = renderFrame(time, true);
    EXPECT_TRUE(std::ranges::equal(frame, renderFrame(time, false), sameBits));
    EXPECT_FALSE(std::ranges::equal(frame, plateOnly, sameBits));
    EXPECT_FALSE(std::ranges::equal(frame, previous, sameBits));
    previous = frame;
  }
}

}  // namespace
}  // namespace tavrin::test
