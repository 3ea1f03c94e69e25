// The window rendered band by band: the band height, the abort queries between rows and
// inside each band, and what an aborted render leaves written.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

// The rows of column x1 the render has written so far, counted from the bottom.
int rowsWritten(const host::Image& image) {
  const OfxRectI& b = image.format().bounds;
  int rows = 0;
  while (b.y1 + rows < b.y2 && !std::isnan(image.pixel(b.x1, b.y1 + rows)[3])) {
    ++rows;
  }
  return rows;
}

// A scene whose project is the output image, width × height pixels.
void frameOf(const RenderScene& scene, int width, int height) {
  scene.effect().properties().put(
      kOfxImageEffectPropProjectSize,
      host::Doubles{static_cast<double>(width), static_cast<double>(height)});
  scene.output().connect(imageFormat({0, 0, width, height}));
  scene.set("output", 1);
}

struct Bands {
  int width;
  int height;
  std::set<int> starts;  // first rows of the bands
};

// Between two rows of one band the host is asked once whether to abort; before the first row
// of a band it is also asked while the band renders. The first rows of the bands are thus the
// row counts at which it is asked more than once.
TEST(Bands, Have32RowsOrAbout262144Pixels) {
  const Bands cases[] = {
      {64, 70, {0, 32, 64}},
      {8192, 33, {0, 32}},
      {10000, 30, {0, 26}},
  };
  for (const Bands& test : cases) {
    SCOPED_TRACE(test.width);
    const RenderScene scene;
    frameOf(scene, test.width, test.height);
    const host::Image& frame = scene.frame();
    std::map<int, int> askedAt;  // rows written → abort queries
    scene.host().faults().abortWhen = [&] {
      ++askedAt[rowsWritten(frame)];
      return false;
    };
    ASSERT_EQ(scene.render(), kOfxStatOK);
    std::set<int> starts;
    for (const auto& [rows, queries] : askedAt) {
      EXPECT_GE(queries, 1);
      if (queries > 1) {
        starts.insert(rows);
      }
    }
    EXPECT_EQ(starts, test.starts);
    EXPECT_EQ(askedAt.rbegin()->first, test.height - 1);
  }
}

TEST(Bands, AnAbortWhileTheSecondBandRendersKeepsTheFirstBandsRows) {
  const RenderScene scene;
  frameOf(scene, 64, 70);
  const host::Image& frame = scene.frame();
  scene.host().faults().abortWhen = [&] { return rowsWritten(frame) == 32; };
  EXPECT_EQ(scene.render(), kOfxStatOK);
  EXPECT_EQ(rowsWritten(frame), 32);
  int stray = 0;
  for (int y = 32; y < 70; ++y) {
    for (int x = 0; x < 64; ++x) {
      stray += !std::isnan(frame.pixel(x, y)[3]);
    }
  }
  EXPECT_EQ(stray, 0);
}

// The first query comes before any image is fetched; the second while the first band renders.
TEST(Bands, AnAbortBeforeTheFirstRowWritesNothing) {
  for (const int answered : {0, 1}) {
    SCOPED_TRACE(answered);
    const RenderScene scene;
    frameOf(scene, 64, 70);
    scene.host().faults().abortAfter = answered;
    const int fetched = scene.host().imagesFetched();
    EXPECT_EQ(scene.render(), kOfxStatOK);
    EXPECT_EQ(scene.host().imagesFetched() - fetched, answered);
    EXPECT_EQ(rowsWritten(scene.frame()), 0);
  }
}

// Bands advance past the last row without overflowing the row numbers.
TEST(Bands, RowsAtTheTopOfTheIntegerRangeAreAllRendered) {
  constexpr int top = std::numeric_limits<int>::max();
  const RenderScene scene;
  scene.output().connect(imageFormat({0, top - 40, 8, top}));
  scene.set("output", 1);
  ASSERT_EQ(scene.render(), kOfxStatOK);
  EXPECT_EQ(rowsWritten(scene.frame()), 40);
}

}  // namespace
}  // namespace tavrin::test
