/*
 * Checks how whole rectangles are rendered: sub-sampling, blur, bounds, cancellation and delivery
 * by rows. A small helper runs either the sharp or the blurred rasteriser into a buffer, and the
 * tests build on each other. Sharp output is compared with means of single renderer samples,
 * blurred output with a Gaussian of sharp output, and row delivery with bands of the layer render.
 * Abort callbacks that throw a marker serve as probes: they show whether a call got past its
 * bounds checks, and they end very large renders before any pixel is stored.
 */
#include "render/rasterise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/loop_test_support.h"
#include "render/supersample.h"
#include "scene.h"
#include "support/near.h"

namespace tavrin {
namespace {

using foundation::test::Marker;
using foundation::test::PoolOverride;
using test::near;

// In output pixels, not canonical units. The origin may be negative, as a blur's padding can reach
// past the frame.
struct Rect {
  std::int32_t x0;
  std::int32_t y0;
  std::int32_t width;
  std::int32_t height;
};

using Rasteriser = void (*)(const Renderer&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                            Pixel*, const std::function<void()>&);

std::vector<Pixel> rasterised(Rasteriser rasterise, const Renderer& renderer, Rect rect,
                              const std::function<void()>& abort = {}) {
  // Filled with NaN so that a pixel left unwritten fails every comparison.
  const float unwritten = std::nanf("");
  std::vector<Pixel> out(
      static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height),
      Pixel{unwritten, unwritten, unwritten, unwritten});
  rasterise(renderer, rect.x0, rect.y0, rect.width, rect.height, out.data(), abort);
  return out;
}

// Sums in double so that the reference adds no float rounding of its own, even over many weighted
// samples.
struct Rgba {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 0;

  void add(const Pixel& p, double weight) {
    r += weight * p.r;
    g += weight * p.g;
    b += weight * p.b;
    a += weight * p.a;
  }
};

void expectPixelNear(const Pixel& actual, const Rgba& expected, double tol,
                     const std::string& where) {
  EXPECT_TRUE(near(actual.r, expected.r, tol)) << where << " red";
  EXPECT_TRUE(near(actual.g, expected.g, tol)) << where << " green";
  EXPECT_TRUE(near(actual.b, expected.b, tol)) << where << " blue";
  EXPECT_TRUE(near(actual.a, expected.a, tol)) << where << " alpha";
}

std::shared_ptr<const Assets> greyMoon() {
  // The mip levels are built while the map can still be changed; the assets are then shared as
  // const.
  Map map = test::uniformMap({0.4f, 0.35f, 0.3f});
  map.buildMips();
  return test::assetsOf(std::move(map));
}

// A grey Moon with a strong glow, 21.6 pixels wide in a 1080-line frame at scale 1: its
// left limb crosses x = 949.2 when centred.
Settings hdMoon(double softness, double centerY = 0.5) {
  Settings s = test::neutralSettings();
  s.halo = 0.5;
  s.diameter = 0.02;
  s.centerY = centerY;
  s.softness = softness;
  s.quality = 1;
  return s;
}

Frame hdFrame(double scaleX = 1, double scaleY = 1, double pixelAspect = 1) {
  return {0, 0, 1920, 1080, scaleX, scaleY, pixelAspect, 0};
}

// Columns 944 to 963 hold the limb near 949, and rows 532 to 547 lie within the Moon's height of
// 529.2 to 550.8, so each row crosses the edge.
constexpr Rect limbOfHdMoon{944, 532, 20, 16};

// The mean of Renderer::pixel over the lattice of the pixel at (column, row).
Rgba latticeMean(const Renderer& renderer, const std::vector<double>& offsets, double column,
                 double row) {
  // The size of an output pixel in canonical units. With aspect 1.5 and scale 0.5 it is 3 wide and
  // 2 high.
  const double sx = renderer.frame.pixelAspect / renderer.frame.renderScaleX;
  const double sy = 1 / renderer.frame.renderScaleY;
  const double n = static_cast<double>(offsets.size());
  // The footprint is the wider spacing between sub-samples: for the 3 by 2 pixel with three
  // samples per axis, max(3, 2) / 3 = 1.
  const double footprint = std::max(sx, sy) / n;
  Rgba mean;
  for (const double dy : offsets) {
    for (const double dx : offsets) {
      mean.add(renderer.pixel((column + dx) * sx, (row + dy) * sy, footprint, nullptr),
               1 / (n * n));
    }
  }
  return mean;
}

TEST(Rasterise, EveryPixelIsTheMeanOfItsSubSampleLattice) {
  struct Case {
    const char* name;
    double quality;
    double output;
    Frame frame;
    Rect rect;
    std::vector<double> offsets;
  };
  // A disc of radius 4 in a frame 16 high, so that the generated sky changes a lot within
  // a pixel and each sub-row needs its own background colour.
  const auto smallFrame = [](double scaleX, double scaleY, double pixelAspect) {
    return Frame{0, 0, 64, 16, scaleX, scaleY, pixelAspect, 0};
  };
  // The offsets are (k + 0.5) / n for n = 1, 2 or 3 samples per axis, so three samples sit at 1/6,
  // 1/2 and 5/6. The second rectangle reaches past the 64 by 16 frame on all sides, so pixels
  // outside it must follow the same rule.
  const std::vector<Case> cases = {
      {"draft", 0, 1, smallFrame(1, 1, 1), {0, 0, 64, 16}, {0.5}},
      {"standard, generated sky", 1, 2, smallFrame(1, 1, 1), {-3, -2, 70, 20}, {0.25, 0.75}},
      {"high, scaled", 2, 1, smallFrame(0.5, 0.5, 1.5), {0, 0, 22, 8}, {1.0 / 6, 0.5, 5.0 / 6}},
      {"high, generated sky, wide pixels",
       2,
       2,
       smallFrame(1, 1, 2),
       {0, 0, 32, 16},
       {1.0 / 6, 0.5, 5.0 / 6}},
  };
  for (const Case& c : cases) {
    Settings s = hdMoon(0);
    // Half of the 16 units of height gives a disc 8 across.
    s.diameter = 0.5;
    s.timeOfDay = 12;
    s.quality = c.quality;
    s.output = c.output;
    const Renderer renderer(s, c.frame, greyMoon());
    const std::vector<Pixel> out = rasterised(renderSharp, renderer, c.rect);
    for (std::int32_t row = 0; row < c.rect.height; ++row) {
      for (std::int32_t column = 0; column < c.rect.width; ++column) {
        // Samples are addressed by absolute pixel position, so the rectangle's origin has to be
        // added to the local row and column.
        const Rgba expected = latticeMean(renderer, c.offsets, c.rect.x0 + column, c.rect.y0 + row);
        expectPixelNear(
            out[static_cast<std::size_t>(row * c.rect.width + column)], expected, 1e-6,
            std::string(c.name) + " at " + std::to_string(column) + "," + std::to_string(row));
      }
    }
  }
}

TEST(Rasterise, TheBlurStartsAtEightHundredthsOfAPixel) {
  struct Case {
    double softness;
    bool blurred;
  };
  // One pixel is enough as output for the huge rectangles, because both ways out of the call come
  // before anything is written.
  Pixel one;
  for (const Case c : {Case{0, false}, Case{0.0799, false}, Case{0.08, true}, Case{0.55, true}}) {
    const Renderer renderer(hdMoon(c.softness), hdFrame(), greyMoon());
    // Tells the two paths apart without rendering: a sharp render of exactly 2^28 pixels passes
    // its bounds and reaches the abort check, while a blurred one is refused for its padded size
    // first.
    const auto cancel = [] { throw Marker{0}; };
    if (c.blurred) {
      // Only the padded rectangle of a blur exceeds 2^28 pixels.
      EXPECT_THROW(renderLayer(renderer, 0, 0, 16384, 16384, &one, cancel), std::invalid_argument)
          << c.softness;
    } else {
      EXPECT_EQ(rasterised(renderLayer, renderer, limbOfHdMoon),
                rasterised(renderSharp, renderer, limbOfHdMoon))
          << c.softness;
      EXPECT_THROW(renderLayer(renderer, 0, 0, 16384, 16384, &one, cancel), Marker) << c.softness;
    }
  }
}

TEST(Rasterise, TheBlurIsTheGaussianOfThePaddedSharpRender) {
  struct Case {
    const char* name;
    double centerY;
    Frame frame;
    Rect rect;
    double sigmaX;  // output pixels
    double sigmaY;
    std::int32_t radiusX;
    std::int32_t radiusY;
  };
  // At full scale in this frame the sigma equals the softness. Scale multiplies it, 0.55 * 0.5 =
  // 0.275, and pixel aspect divides only its X part, 0.55 / 2 = 0.275. The band at the bottom
  // starts at row 0, so its padding takes in rows -2 and -1, which must be rendered rather than
  // repeated from the edge.
  const std::vector<Case> cases = {
      {"default softness", 0.5, hdFrame(), limbOfHdMoon, 0.55, 0.55, 2, 2},
      {"render scale 0.5", 0.5, hdFrame(0.5, 0.5), {472, 266, 12, 8}, 0.275, 0.275, 1, 1},
      {"pixel aspect 2", 0.5, hdFrame(1, 1, 2), {470, 532, 10, 16}, 0.275, 0.55, 1, 2},
      {"band at the bottom of the frame", 0.004, hdFrame(), {944, 0, 20, 8}, 0.55, 0.55, 2, 2},
      // Uniform runs of sky on both sides of the disc, and rows wholly beyond it.
      {"rows across the whole frame", 0.5, hdFrame(), {0, 470, 1920, 140}, 0.55, 0.55, 2, 2},
  };
  const auto weight = [](std::int32_t d, double sigma) {
    return std::exp(-0.5 * d * d / (sigma * sigma));
  };
  // The kernel is cut off at its radius, so its weights have to be divided by their own sum; with
  // the integral of a full Gaussian a flat area would darken.
  const auto weightSum = [&](std::int32_t radius, double sigma) {
    double sum = 0;
    for (std::int32_t d = -radius; d <= radius; ++d) sum += weight(d, sigma);
    return sum;
  };
  for (const Case& c : cases) {
    const Renderer renderer(hdMoon(0.55, c.centerY), c.frame, greyMoon());
    // The blur reads a radius beyond the rectangle on each side: 20 by 16 with radius 2 needs a
    // sharp render of 24 by 20.
    const Rect padded{c.rect.x0 - c.radiusX, c.rect.y0 - c.radiusY, c.rect.width + 2 * c.radiusX,
                      c.rect.height + 2 * c.radiusY};
    const std::vector<Pixel> sharp = rasterised(renderSharp, renderer, padded);
    const std::vector<Pixel> out = rasterised(renderLayer, renderer, c.rect);
    // The two axes are independent, so the sum over the whole kernel is the product of the sums
    // per axis.
    const double norm = weightSum(c.radiusX, c.sigmaX) * weightSum(c.radiusY, c.sigmaY);
    double largestChange = 0;
    for (std::int32_t row = 0; row < c.rect.height; ++row) {
      for (std::int32_t column = 0; column < c.rect.width; ++column) {
        Rgba expected;
        for (std::int32_t dy = -c.radiusY; dy <= c.radiusY; ++dy) {
          for (std::int32_t dx = -c.radiusX; dx <= c.radiusX; ++dx) {
            // The padded buffer starts one radius before the rectangle, so adding the radius turns
            // a local position into a padded one. With radius 2 and dy = -2 the padded row equals
            // the output row.
            const auto at = static_cast<std::size_t>((row + c.radiusY + dy) * padded.width +
                                                     column + c.radiusX + dx);
            expected.add(sharp[at], weight(dx, c.sigmaX) * weight(dy, c.sigmaY) / norm);
          }
        }
        const Pixel& actual = out[static_cast<std::size_t>(row * c.rect.width + column)];
        expectPixelNear(
            actual, expected, 1e-5,
            std::string(c.name) + " at " + std::to_string(column) + "," + std::to_string(row));
        // The same pixel without blur. If the blur changed nothing anywhere, the comparison above
        // would prove little.
        const Pixel& unblurred =
            sharp[static_cast<std::size_t>((row + c.radiusY) * padded.width + column + c.radiusX)];
        largestChange = std::max(largestChange, std::fabs(double{actual.a} - unblurred.a));
      }
    }
    EXPECT_GT(largestChange, 1e-3) << c.name << ": the rectangle shows no edge to blur";
  }
}

TEST(Rasterise, RejectsBadBoundsBeforeAnyWork) {
  struct Case {
    const char* name;
    double softness;
    double pixelAspect;
    std::int32_t width;
    std::int32_t height;
    bool hasOutput;
    const char* message;  // null: accepted, cancelled by the first abort check
  };
  const char* bounds = "Invalid render bounds";
  const char* blur = "Blur buffer too large";
  // A blurred rectangle that breaks the basic limit reports bad bounds, not a blur that is too
  // large, so the order of the two checks matters. The aspect of 1e-300 gives a sigma of about
  // 5.5e299 pixels, a radius no 32-bit integer can hold, and must be refused as well.
  const Case cases[] = {
      {"2^28 pixels", 0, 1, 16384, 16384, true, nullptr},
      {"one row more", 0, 1, 16385, 16384, true, bounds},
      {"one column more, blurred", 0.55, 1, 16384, 16385, true, bounds},
      {"2^28 pixels, blurred", 0.55, 1, 16384, 16384, true, blur},
      {"radius beyond any buffer", 0.55, 1e-300, 1, 1, true, blur},
      {"negative width", 0, 1, -1, 4, true, bounds},
      {"negative height, blurred", 0.55, 1, 4, -1, true, bounds},
      {"no output", 0, 1, 4, 4, false, bounds},
      {"no output, blurred", 0.55, 1, 4, 4, false, bounds},
  };
  Pixel one;
  for (const Case& c : cases) {
    const Renderer renderer(hdMoon(c.softness), hdFrame(1, 1, c.pixelAspect), greyMoon());
    int checks = 0;
    const auto cancel = [&] {
      ++checks;
      throw Marker{0};
    };
    Pixel* const out = c.hasOutput ? &one : nullptr;
    try {
      renderLayer(renderer, 0, 0, c.width, c.height, out, cancel);
      ADD_FAILURE() << c.name << ": returned";
    } catch (const std::invalid_argument& error) {
      // For a case that should be accepted, the placeholder text matches neither message, so an
      // unexpected refusal fails here instead of passing a null string on.
      EXPECT_STREQ(error.what(), c.message == nullptr ? "(none)" : c.message) << c.name;
      // The abort callback has not run yet, so the refusal came before the first stage of work.
      EXPECT_EQ(checks, 0) << c.name;
    } catch (const Marker&) {
      EXPECT_EQ(c.message, nullptr) << c.name;
    }
  }
}

// A null output is an error only when there are pixels to store. Padding an empty rectangle for
// the blur must not turn it into one that has some.
TEST(Rasterise, AnEmptyRectangleNeedsNoOutput) {
  for (const double softness : {0.0, 0.55}) {
    const Renderer renderer(hdMoon(softness), hdFrame(), greyMoon());
    for (const Rect rect : {Rect{0, 0, 0, 4}, Rect{0, 0, 4, 0}}) {
      EXPECT_NO_THROW(renderLayer(renderer, rect.x0, rect.y0, rect.width, rect.height, nullptr, {}))
          << softness;
      EXPECT_NO_THROW(
          renderSharp(renderer, rect.x0, rect.y0, rect.width, rect.height, nullptr, {}));
    }
  }
}

// The work buffers are owned by the call; the sanitizer build's leak check sees any that
// a cancellation leaves behind.
TEST(Rasterise, AnAbortThatThrowsEndsTheRenderInAnyStage) {
  const Renderer renderer(hdMoon(0.55), hdFrame(), greyMoon());
  {
    const PoolOverride pool(0);  // one thread: the same abort checks in every run
    int checks = 0;
    // A full run counts the checks, so that the stops below can fall on the first, second, middle
    // and last of them.
    rasterised(renderLayer, renderer, limbOfHdMoon, [&] { ++checks; });
    ASSERT_GT(checks, 3);
    for (const int stop : {1, 2, checks / 2, checks}) {
      int n = 0;
      EXPECT_THROW(rasterised(renderLayer, renderer, limbOfHdMoon,
                              [&] {
                                if (++n == stop) throw Marker{stop};
                              }),
                   Marker)
          << stop << " of " << checks;
      // After the callback has thrown, it must not be called again.
      EXPECT_EQ(n, stop);
    }
  }
  // Repeats the cancellation without the override; here only the arrival of the exception at the
  // caller is checked, not how many checks were made.
  int n = 0;
  EXPECT_THROW(rasterised(renderLayer, renderer, limbOfHdMoon,
                          [&] {
                            if (++n == 2) throw Marker{2};
                          }),
               Marker);
}

// A window's rows, whichever thread finished them, are those of its bands
// rendered on their own, each band padded by the blur: the whole window where
// sub-sample rows sit exactly, bands of 32 rows from the window's first row
// with three samples per axis.
TEST(Rasterise, TheRowsOfAWindowAreItsBandsRenderedOnTheirOwn) {
  // The Moon's centre is at 0.49 * 1080 = 529.2, so it spans rows 518.4 to 540. The boundary
  // between the first two bands, at row 500 + 32 = 532, cuts through it, so a wrong overlap of the
  // blur would show.
  constexpr Rect window{938, 500, 24, 70};
  for (const double quality : {0.0, 1.0, 2.0}) {
    for (const double softness : {0.0, 0.55}) {
      SCOPED_TRACE(testing::Message() << "quality " << quality << ", softness " << softness);
      Settings settings = hdMoon(softness, 0.49);
      settings.quality = quality;
      const Renderer renderer(settings, hdFrame(), greyMoon());
      // Offsets of 0.5, 0.25 and 0.75 are exact in binary, but 1/6 is not, so with three samples
      // the row a band starts from can affect rounding. The 70 rows then split into 32, 32 and 6.
      const std::int32_t bandRows = quality == 2 ? 32 : window.height;
      std::vector<Pixel> expected;
      for (std::int32_t first = 0; first < window.height; first += bandRows) {
        const std::vector<Pixel> band = rasterised(renderLayer, renderer,
                                                   {window.x0, window.y0 + first, window.width,
                                                    std::min(bandRows, window.height - first)});
        expected.insert(expected.end(), band.begin(), band.end());
      }
      // Filled with -1 so that a row never delivered cannot pass for rendered output.
      std::vector<Pixel> rows(expected.size(), Pixel{-1, -1, -1, -1});
      std::vector<int> deliveries(static_cast<std::size_t>(window.height));
      renderRows(renderer, window.x0, window.y0, window.width, window.height,
                 [&](const Pixel *row, std::int32_t r) {
                   // Row numbers count from the window's top. A call touches only the elements of
                   // its own row, so calls for different rows do not write to the same memory.
                   ++deliveries[static_cast<std::size_t>(r)];
                   std::copy(row, row + window.width,
                             rows.begin() + static_cast<std::ptrdiff_t>(r) * window.width);
                 },
                 {});
      // Each row must arrive exactly once; a row delivered twice with the same content would go
      // unnoticed in the pixel comparison.
      EXPECT_EQ(deliveries, std::vector<int>(deliveries.size(), 1));
      EXPECT_EQ(rows, expected);
    }
  }
}

}  // namespace
}  // namespace tavrin
