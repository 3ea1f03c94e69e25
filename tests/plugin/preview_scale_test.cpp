// Preview scales in a host that answers every region in pixels of the render-scaled frame, as
// editing frameworks do, next to a host that follows the standard: the Moon keeps its place
// and size in the frame, and both hosts get the same pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

using host::Rgba;

// The full-scale frame, in pixels; a quarter of it is still whole pixels.
constexpr int fullWidth = 320;
constexpr int fullHeight = 180;

enum class Regions { canonical, inPixels };

// The disc of a transparent layer, relative to the frame: its centre as fractions of the
// frame's width and height, its radius as a fraction of the height; and the frame's size in
// pixels, to compare in its own pixels.
struct Disc {
  double x = 0;
  double y = 0;
  double radius = 0;
  int width = 0;
  int height = 0;
};

Disc discOf(const host::Image& image) {
  const OfxRectI& b = image.format().bounds;
  double area = 0;
  double sumX = 0;
  double sumY = 0;
  for (int y = b.y1; y < b.y2; ++y) {
    for (int x = b.x1; x < b.x2; ++x) {
      const double alpha = image.pixel(x, y)[3];
      area += alpha;
      sumX += alpha * (x + 0.5);
      sumY += alpha * (y + 0.5);
    }
  }
  const int width = b.x2 - b.x1;
  const int height = b.y2 - b.y1;
  return {sumX / area / width, sumY / area / height, std::sqrt(area / std::numbers::pi) / height,
          width, height};
}

Rgba plate(int x, int y) {
  return {0.002f * static_cast<float>(x), 0.04f, 0.2f - 0.001f * static_cast<float>(y), 1};
}

struct Preview {
  double scale = 1;
  Regions regions = Regions::canonical;
  bool composite = false;  // over the plate with the local sky rebuilt, else the layer alone
};

// One frame in the filter context at that scale, over the same plate at every scale.
std::vector<Rgba> render(const Preview& preview, Disc* disc = nullptr) {
  const RenderScene scene(kOfxImageEffectContextFilter);
  if (preview.regions == Regions::inPixels) {
    scene.effect().answerRegionsInPixels();
  }
  const int width = static_cast<int>(fullWidth * preview.scale);
  const int height = static_cast<int>(fullHeight * preview.scale);
  host::ImageFormat format = imageFormat({0, 0, width, height});
  format.renderScale = {preview.scale, preview.scale};
  const double full = 1 / preview.scale;
  scene.source().connect(format, [full](int x, int y) {
    return plate(static_cast<int>(x * full), static_cast<int>(y * full));
  });
  scene.output().connect(format);
  scene.set("centerX", 0.3);
  scene.set("centerY", 0.65);
  scene.set("diameter", 0.3);
  scene.set("halo", 0);
  scene.set("output", preview.composite ? 0 : 1);
  scene.set("integration", 1);
  EXPECT_EQ(scene.render(), kOfxStatOK);
  if (disc != nullptr) {
    *disc = discOf(scene.frame());
  }
  return snapshot(scene.frame());
}

class PreviewScale : public ::testing::TestWithParam<double> {};

TEST_P(PreviewScale, KeepsTheMoonInPlaceWhenRegionsComeInPixels) {
  Disc reference;
  render({}, &reference);
  Disc standard;
  Disc inPixels;
  const std::vector<Rgba> standardFrame = render({GetParam(), Regions::canonical}, &standard);
  const std::vector<Rgba> pixelFrame = render({GetParam(), Regions::inPixels}, &inPixels);
  for (const Disc& disc : {standard, inPixels}) {
    EXPECT_LE(std::abs(disc.x - reference.x) * disc.width, 1);
    EXPECT_LE(std::abs(disc.y - reference.y) * disc.height, 1);
    EXPECT_LE(std::abs(disc.radius - reference.radius) * disc.height, 1);
  }
  EXPECT_TRUE(std::ranges::equal(pixelFrame, standardFrame, sameBits));
}

INSTANTIATE_TEST_SUITE_P(Scales, PreviewScale, ::testing::Values(1.0, 0.5, 0.25));

// The local sky is fitted from the plate where the disc really is.
TEST(PreviewScale, CompositesAsAStandardHostDoesWhenRegionsComeInPixels) {
  const std::vector<Rgba> standard = render({0.5, Regions::canonical, true});
  EXPECT_TRUE(std::ranges::equal(render({0.5, Regions::inPixels, true}), standard, sameBits));
}

// What the output image covers: the render window itself, the window with a margin, or the
// whole project at full scale (as a host that keeps one image size for every scale).
enum class OutputImage { window, padded, unscaledProject };

struct HostCase {
  const char* name;
  const char* context;
  double scale;
  Regions regions;
  OutputImage output;
  bool reportsProject = true;  // the full-scale project, in canonical units

  friend void PrintTo(const HostCase& test, std::ostream* out) { *out << test.name; }
};

// The render window's pixels, the frame at `scale` (the Moon's layer alone), as the host of
// `test` asks for them.
std::vector<Rgba> windowPixels(const HostCase& test) {
  const RenderScene scene(test.context);
  if (test.regions == Regions::inPixels) {
    scene.effect().answerRegionsInPixels();
  }
  if (test.reportsProject) {
    for (const char* name : {kOfxImageEffectPropProjectSize, kOfxImageEffectPropProjectExtent}) {
      scene.effect().properties().declare({name, 2, host::Doubles{fullWidth, fullHeight}});
    }
  }
  const OfxRectI window{0, 0, static_cast<int>(fullWidth * test.scale),
                        static_cast<int>(fullHeight * test.scale)};
  host::ImageFormat format = imageFormat(window);
  format.renderScale = {test.scale, test.scale};
  if (test.context != std::string(kOfxImageEffectContextGenerator)) {
    scene.source().connect(format, plate);
  }
  switch (test.output) {
    case OutputImage::window:
      break;
    case OutputImage::padded:
      format.bounds = {-8, -8, window.x2 + 8, window.y2 + 8};
      break;
    case OutputImage::unscaledProject:
      format.bounds = {0, 0, fullWidth, fullHeight};
      break;
  }
  scene.output().connect(format);
  scene.set("centerX", 0.3);
  scene.set("centerY", 0.65);
  scene.set("diameter", 0.3);
  scene.set("output", 1);
  EXPECT_EQ(scene.render({0, format.renderScale, window, kOfxImageFieldNone}), kOfxStatOK);
  std::vector<Rgba> pixels;
  for (int y = window.y1; y < window.y2; ++y) {
    for (int x = window.x1; x < window.x2; ++x) {
      pixels.push_back(scene.frame().pixel(x, y));
    }
  }
  return pixels;
}

const HostCase hostCases[] = {
    {"standard generator at half scale, image of the unscaled project",
     kOfxImageEffectContextGenerator, 0.5, Regions::canonical, OutputImage::unscaledProject},
    {"standard filter at half scale, image of the unscaled project", kOfxImageEffectContextFilter,
     0.5, Regions::canonical, OutputImage::unscaledProject},
    {"standard filter at half scale, padded image", kOfxImageEffectContextFilter, 0.5,
     Regions::canonical, OutputImage::padded},
    {"regions in pixels at half scale", kOfxImageEffectContextFilter, 0.5, Regions::inPixels,
     OutputImage::window, false},
    {"regions in pixels at half scale beside the project", kOfxImageEffectContextFilter, 0.5,
     Regions::inPixels, OutputImage::window},
    {"standard generator at full scale, padded image", kOfxImageEffectContextGenerator, 1,
     Regions::canonical, OutputImage::padded},
    {"regions in pixels at full scale", kOfxImageEffectContextFilter, 1, Regions::inPixels,
     OutputImage::window, false},
};

class HostsAtAScale : public ::testing::TestWithParam<HostCase> {};

// Every host gets the picture a standard host gets with an image of the window alone: an
// output image that happens to cover the region of definition in canonical units is not taken
// for regions answered in pixels.
TEST_P(HostsAtAScale, GetThePictureOfAStandardHostWithATightImage) {
  const HostCase& test = GetParam();
  const std::vector<Rgba> tight =
      windowPixels({"", test.context, test.scale, Regions::canonical, OutputImage::window});
  ASSERT_TRUE(std::ranges::any_of(tight, [](const Rgba& pixel) { return pixel[3] > 0.5f; }))
      << "the window shows the Moon";
  EXPECT_TRUE(std::ranges::equal(windowPixels(test), tight, sameBits));
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostsAtAScale, ::testing::ValuesIn(hostCases), caseName<HostCase>);

// The regions the plug-in answers stay in the host's own units: the source's region as given.
TEST(PreviewScale, AnswersRegionsInTheHostsPixels) {
  const RenderScene scene(kOfxImageEffectContextFilter);
  scene.effect().answerRegionsInPixels();
  host::ImageFormat format = imageFormat({0, 0, 80, 45});
  format.renderScale = {0.25, 0.25};
  scene.source().connect(format);
  OfxRectD region{};
  EXPECT_EQ(scene.plugin().regionOfDefinition(scene.effect(), 0, &region), kOfxStatOK);
  EXPECT_EQ((std::array{region.x1, region.y1, region.x2, region.y2}),
            (std::array{0., 0., 80., 45.}));
  host::Answers interest;
  EXPECT_EQ(scene.plugin().regionsOfInterest(scene.effect(), 0, {0, 0, 20, 10}, &interest),
            kOfxStatOK);
  EXPECT_EQ(
      interest,
      (host::Answers{{kOfxImageClipPropRoI + std::string("Source"), host::Doubles{0, 0, 80, 45}}}));
}

}  // namespace
}  // namespace tavrin::test
