// Clip images: the checks every image passes before a pixel is read, and the layouts a host
// may hand out, which all give the same frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

using host::Doubles;
using host::Ints;
using host::PropertySet;
using host::Strings;
using Adjust = std::function<void(PropertySet&)>;

// The values are captured by copy, since the adjuster runs long after this call returns. The name
// is kept only as a pointer, so it must be a string that outlives the adjuster, such as a literal.
Adjust put(const char* name, host::Values values) {
  return [=](PropertySet& image) { image.put(name, values); };
}

// Makes the property unanswered, which the checks may treat differently from a bad value: null
// data gives kOfxStatErrValue, missing data kOfxStatErrUnknown.
Adjust forget(const char* name) {
  return [=](PropertySet& image) { image.forget(name); };
}

// Replaces only the pointer the image reports. Nothing may read or write through it, so it belongs
// with an empty render window.
Adjust address(std::uintptr_t data) {
  return put(kOfxImagePropData, host::Pointers{reinterpret_cast<void*>(data)});
}

// Bounds and row bytes of a block the image does not have; only the checks look at them.
Adjust geometry(int width, int height, int rowBytes) {
  // Bounds start at the origin, so the width and height are also the upper corner. A negative
  // rowBytes describes rows that run downward in memory.
  return [=](PropertySet& image) {
    image.put(kOfxImagePropBounds, Ints{0, 0, width, height});
    image.put(kOfxImagePropRowBytes, Ints{rowBytes});
  };
}

// Applies the adjusters in order, so the second wins if both put the same property.
Adjust both(Adjust first, Adjust second) {
  return [=](PropertySet& image) {
    first(image);
    second(image);
  };
}

// The highest address there is; data placed a little below it makes the end of a row or image
// overflow.
constexpr std::uintptr_t top = std::numeric_limits<std::uintptr_t>::max();
// 96 pixels of four 4-byte floats make 1536 bytes, the shortest stride that holds a row.
constexpr int rowBytes = 96 * 16;  // of the scene's RGBA output

struct ImageCase {
  std::string name;
  Adjust adjust;
  // What the render must return once the adjusted image has been checked.
  OfxStatus status;

  friend void PrintTo(const ImageCase& test, std::ostream* out) { *out << test.name; }
};

// Checked on the output image, with an empty render window: a render that gets past the image
// succeeds without touching a pixel.
const std::vector<ImageCase>& outputCases() {
  // Size limits are tried from both sides: 65536 * 4096 is exactly 2^28 pixels and passes, while
  // 16385 * 16384 is one column of 16384 pixels more and fails. The oversized cases keep a stride
  // that fits their width, so the stride is not what refuses them. For the addresses, 54 rows of
  // 1536 bytes need 82944 bytes but only 4096 remain below the top, and a second downward row from
  // address 64 would start at 64 - 1536, below zero.
  static const std::vector<ImageCase> cases{
      {"half depth", put(kOfxImageEffectPropPixelDepth, Strings{kOfxBitDepthHalf}),
       kOfxStatErrUnsupported},
      {"no depth", forget(kOfxImageEffectPropPixelDepth), kOfxStatErrUnsupported},
      {"alpha only", put(kOfxImageEffectPropComponents, Strings{kOfxImageComponentAlpha}),
       kOfxStatErrValue},
      {"no components", put(kOfxImageEffectPropComponents, Strings{kOfxImageComponentNone}),
       kOfxStatErrValue},
      {"no data", address(0), kOfxStatErrValue},
      {"data unanswered", forget(kOfxImagePropData), kOfxStatErrUnknown},
      {"bounds unanswered", forget(kOfxImagePropBounds), kOfxStatErrUnknown},
      {"row bytes unanswered", forget(kOfxImagePropRowBytes), kOfxStatErrUnknown},
      {"empty bounds", geometry(0, 54, rowBytes), kOfxStatErrValue},
      {"inverted bounds", put(kOfxImagePropBounds, Ints{0, 54, 96, 0}), kOfxStatErrValue},
      {"65536 by 4096", geometry(65536, 4096, 65536 * 16), kOfxStatOK},
      {"65537 wide", geometry(65537, 1, 65537 * 16), kOfxStatErrValue},
      {"65537 high", geometry(1, 65537, 16), kOfxStatErrValue},
      {"one pixel beyond 2^28", geometry(16385, 16384, 16385 * 16), kOfxStatErrValue},
      {"rows longer than their stride", geometry(96, 54, rowBytes - 4), kOfxStatErrValue},
      {"downward rows longer than their stride", geometry(96, 54, -(rowBytes - 4)),
       kOfxStatErrValue},
      {"downward rows below address 0", both(address(64), geometry(96, 54, -rowBytes)),
       kOfxStatErrValue},
      {"upward rows past the top of memory", address(top - 4096), kOfxStatErrValue},
      {"one row ending past the top of memory", both(address(top - 100), geometry(96, 1, rowBytes)),
       kOfxStatErrValue},
      {"downward rows ending past the top of memory",
       both(address(top - 100), geometry(96, 2, -rowBytes)), kOfxStatErrValue},
      {"unknown premultiplication", put(kOfxImageEffectPropPreMultiplication, Strings{"Straight"}),
       kOfxStatErrUnsupported},
      {"premultiplication unanswered", forget(kOfxImageEffectPropPreMultiplication), kOfxStatOK},
      {"pixel aspect 0", put(kOfxImagePropPixelAspectRatio, Doubles{0}), kOfxStatErrValue},
      {"pixel aspect 200", put(kOfxImagePropPixelAspectRatio, Doubles{200}), kOfxStatErrValue},
      {"pixel aspect not a number",
       put(kOfxImagePropPixelAspectRatio, Doubles{std::numeric_limits<double>::quiet_NaN()}),
       kOfxStatErrValue},
      {"pixel aspect unanswered", forget(kOfxImagePropPixelAspectRatio), kOfxStatOK},
      {"render scale unanswered", forget(kOfxImageEffectPropRenderScale), kOfxStatErrUnknown},
      {"render scale 101", put(kOfxImageEffectPropRenderScale, Doubles{101, 101}),
       kOfxStatErrValue},
      {"lower field", put(kOfxImagePropField, Strings{kOfxImageFieldLower}),
       kOfxStatErrUnsupported},
      {"single field", put(kOfxImagePropField, Strings{kOfxImageFieldSingle}),
       kOfxStatErrUnsupported},
      {"both fields", put(kOfxImagePropField, Strings{kOfxImageFieldBoth}), kOfxStatOK},
      {"field unanswered", forget(kOfxImagePropField), kOfxStatOK},
  };
  return cases;
}

class OutputImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(OutputImage, IsCheckedBeforeUse) {
  const RenderScene scene;
  scene.output().adjustImages(GetParam().adjust);
  // The window is empty, so a case expected to pass never touches the made-up memory, while the
  // image is still fetched and checked.
  EXPECT_EQ(scene.render({0, {1, 1}, {0, 0, 0, 0}}), GetParam().status);
  // Holds for refused and accepted images alike: each image fetched has to be given back on every
  // way out of the render.
  EXPECT_EQ(scene.unreleased(), 0);
}

INSTANTIATE_TEST_SUITE_P(Images, OutputImage, ::testing::ValuesIn(outputCases()),
                         caseName<ImageCase>);

TEST(Images, FailedOrEmptyFetchesAreRefused) {
  const RenderScene scene;
  // Both inputs are connected so that a fault on any of the three clips has a fetch to act on.
  scene.source().connect(imageFormat(), uniform({0, 0, 0, 1}));
  scene.holdout().connect(imageFormat(), uniform({0, 0, 0, 1}));
  for (const char* clip : {"Output", "Source", "Holdout"}) {
    SCOPED_TRACE(clip);
    // Assigning the map replaces the fault of the previous round, so only one clip misbehaves at a
    // time.
    scene.host().faults().imageFetchStatus = {{clip, kOfxStatErrMemory}};
    EXPECT_EQ(scene.render(), kOfxStatErrMemory);
    // Here the fetch claims success but hands out no image, so the plug-in has to notice that
    // itself and answers kOfxStatErrBadHandle.
    scene.host().faults().imageFetchStatus = {{clip, kOfxStatOK}};
    EXPECT_EQ(scene.render(), kOfxStatErrBadHandle);
    EXPECT_EQ(scene.unreleased(), 0);
  }
}

// An exception inside the host's image fetch reaches the plug-in as a status, never as an
// unwinding that would end the process; the images fetched before it are released.
TEST(Images, FetchesThatThrowInsideTheHostFailWithTheHostsStatus) {
  const RenderScene scene;
  scene.source().connect(imageFormat(), uniform({0, 0, 0, 1}));
  scene.holdout().connect(imageFormat(), uniform({0, 0, 0, 1}));
  // The kind of exception decides the status: running out of memory stays recognisable, while a
  // general runtime error becomes a plain failure.
  const struct {
    host::Thrown thrown;
    OfxStatus status;
  } cases[] = {{host::Thrown::badAlloc, kOfxStatErrMemory},
               {host::Thrown::runtimeError, kOfxStatFailed}};
  for (const char* clip : {"Output", "Source", "Holdout"}) {
    for (const auto& test : cases) {
      SCOPED_TRACE(clip);
      scene.host().faults().imageFetchThrows = {{clip, test.thrown}};
      EXPECT_EQ(scene.render(), test.status);
      EXPECT_EQ(scene.unreleased(), 0);
    }
  }
  scene.host().faults().imageFetchThrows.clear();
  // After six failed renders the same instance still works once the faults are gone.
  EXPECT_EQ(scene.render(), kOfxStatOK);
}

// Only the holdout may be alpha alone; the source is checked as the output is.
TEST(Images, InputsArePassedOnlyWithTheirLayoutChecked) {
  host::ImageFormat alpha = imageFormat();
  alpha.components = kOfxImageComponentAlpha;
  host::ImageFormat half = imageFormat();
  half.depth = kOfxBitDepthHalf;
  // An alpha-only image is refused as a source but accepted as a holdout, whereas half depth is
  // refused for both.
  const struct {
    const char* clip;
    host::ImageFormat format;
    OfxStatus status;
  } cases[] = {
      {"Source", alpha, kOfxStatErrValue},
      {"Holdout", alpha, kOfxStatOK},
      {"Source", half, kOfxStatErrUnsupported},
      {"Holdout", half, kOfxStatErrUnsupported},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.clip);
    const RenderScene scene;
    scene.clip(test.clip).connect(test.format, uniform({0, 0, 0, 1}));
    EXPECT_EQ(scene.render(), test.status);
  }
}

struct Layout {
  std::string name;
  host::ImageFormat source;
  host::ImageFormat output;
  host::ImageFormat holdout;
  Adjust adjust;  // on every image
};

// Alpha is 1 everywhere, so premultiplied, opaque and RGB images all describe the same plate. The
// colour varies along both axes, so shifted or flipped rows would change the frame.
host::Rgba plate(int x, int y) {
  return {0.01f * static_cast<float>(x), 0.3f, 0.02f * static_cast<float>(y), 1};
}

// Repeats 0, 1/3, 2/3, 1 across every four columns, covering none, part and all of the holdout.
// The colour is zero because an alpha-only image cannot carry one.
host::Rgba matte(int x, int) { return {0, 0, 0, static_cast<float>(x % 4) / 3}; }

std::vector<Layout> layouts() {
  const host::ImageFormat rgba = imageFormat();
  host::ImageFormat alpha = rgba;
  alpha.components = kOfxImageComponentAlpha;
  host::ImageFormat topDown = rgba;
  topDown.topDown = true;
  host::ImageFormat padded = rgba;
  padded.rowPadding = 12;
  host::ImageFormat rgb = rgba;
  rgb.components = kOfxImageComponentRGB;
  host::ImageFormat opaque = rgba;
  opaque.premultiplication = kOfxImageOpaque;
  // 108 by 63 pixels that enclose the 96 by 54 frame. The negative origin means pixel (0, 0) is
  // not the first one stored, so addressing must subtract the bounds.
  host::ImageFormat wider = imageFormat({-7, -3, 101, 60});
  // An adjuster that does nothing, because calling an empty std::function would throw.
  const Adjust none = [](PropertySet&) {};
  return {
      {"bottom-up premultiplied RGBA", rgba, rgba, rgba, none},
      {"top-down rows", topDown, topDown, topDown, none},
      {"padded rows", padded, padded, padded, none},
      {"an RGB plate", rgb, rgba, rgba, none},
      {"an opaque RGBA plate", opaque, rgba, rgba, none},
      {"an alpha holdout", rgba, rgba, alpha, none},
      {"wider images", wider, wider, wider, none},
      {"no pixel aspect answered", rgba, rgba, rgba, forget(kOfxImagePropPixelAspectRatio)},
  };
}

// The layer over a plate, held out by a matte, in every layout the same pixels.
TEST(Images, EveryLayoutGivesTheSameFrame) {
  // Filled by the first layout, which is then compared with itself; the following ones are
  // compared with that frame bit for bit.
  std::vector<host::Rgba> reference;
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const RenderScene scene;
    // An opaque RGBA plate stores an alpha to be ignored.
    const bool junkAlpha = layout.source.premultiplication == kOfxImageOpaque;
    // For the opaque layout the stored alpha is 0.3 instead of 1, so a render that used it would
    // not match the reference.
    scene.source().connect(layout.source, [&](int x, int y) {
      host::Rgba p = plate(x, y);
      p[3] = junkAlpha ? 0.3f : p[3];
      return p;
    });
    // The region is fixed for every layout, so the wider images differ only in where their pixels
    // are stored.
    scene.source().setRegionOfDefinition({0, 0, 96, 54});  // whatever the bounds
    scene.holdout().connect(layout.holdout, matte);
    scene.output().connect(layout.output);
    for (const char* clip : {"Source", "Holdout", "Output"}) {
      scene.clip(clip).adjustImages(layout.adjust);
    }
    ASSERT_EQ(scene.render({0, {1, 1}, projectPixels}), kOfxStatOK);
    std::vector<host::Rgba> frame;
    // Reads the same 96 by 54 pixels by coordinate whatever the layout, leaving out the margin of
    // the wider output.
    for (int y = 0; y < 54; ++y) {
      for (int x = 0; x < 96; ++x) {
        frame.push_back(scene.frame().pixel(x, y));
      }
    }
    if (reference.empty()) {
      reference = frame;
    }
    // Differences are counted, so a broken layout reports one number rather than up to 5184
    // separate failures.
    int differing = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      differing += !sameBits(frame[i], reference[i]);
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace tavrin::test
