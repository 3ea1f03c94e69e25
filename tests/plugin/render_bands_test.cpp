// The window rendered in parallel passes over groups of bands: what an aborted
// render leaves written, whichever thread wrote each row.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ofx_image_effect.h"
#include "plugin/render_scene.h"

namespace tavrin::test {
namespace {

enum class Row { untouched, written, part };

// Each row of the image: written in every column, in none, or in some.
std::vector<Row> rowsOf(const host::Image &image) {
  const OfxRectI &b = image.format().bounds;
  std::vector<Row> rows;
  for (int y = b.y1; y < b.y2; ++y) {
    int written = 0;
    for (int x = b.x1; x < b.x2; ++x) written += !std::isnan(image.pixel(x, y)[3]);
    rows.push_back(written == 0             ? Row::untouched
                   : written == b.x2 - b.x1 ? Row::written
                                            : Row::part);
  }
  return rows;
}

int rowsWritten(const host::Image &image) {
  int written = 0;
  for (const Row row : rowsOf(image)) written += row == Row::written;
  return written;
}

// A scene whose project is the output image, width × height pixels, a
// transparent layer.
void frameOf(const RenderScene &scene, int width, int height) {
  scene.effect().properties().put(
      kOfxImageEffectPropProjectSize,
      host::Doubles{static_cast<double>(width), static_cast<double>(height)});
  scene.output().connect(imageFormat({0, 0, width, height}));
  scene.set("output", 1);
}

struct Split {
  const char *name;
  int width;
  int height;
  double quality;
  double softness;  // at these heights, 5 blurs and 0.55 does not
  int groupRows;    // rows the window's work buffers hold at once
};

// Small frames fit one group; at 65536 columns a group holds 32 rows, and 8
// bands of 4 rows with three samples per axis.
constexpr Split splits[] = {
    {"sharp", 64, 70, 1, 0.55, 70},         {"blurred", 64, 70, 1, 5, 70},
    {"High, blurred", 64, 70, 2, 5, 70},    {"wide, sharp", 65536, 70, 1, 0.55, 32},
    {"wide, High", 65536, 70, 2, 0.55, 32},
};

// Every abort, early or late, leaves whole rows; rows of a group appear only
// once every row of the groups below it is written, so rows written before an
// abort are kept.
TEST(Bands, AnAbortLeavesWholeRowsAndEveryEarlierGroupComplete) {
  for (const Split &split : splits) {
    for (const int answered : {2, 5, 17, 40}) {
      SCOPED_TRACE(testing::Message() << split.name << ", abort after " << answered);
      const RenderScene scene;
      frameOf(scene, split.width, split.height);
      scene.set("quality", split.quality);
      scene.set("softness", split.softness);
      scene.host().faults().abortAfter = answered;
      ASSERT_EQ(scene.render(), kOfxStatOK);
      const std::vector<Row> rows = rowsOf(scene.frame());
      int firstGap = split.height;
      for (int y = 0; y < split.height; ++y) {
        ASSERT_NE(rows[static_cast<std::size_t>(y)], Row::part) << "row " << y;
        if (rows[static_cast<std::size_t>(y)] == Row::untouched && firstGap == split.height) {
          firstGap = y;
        }
      }
      const int groupEnd =
          std::min(split.height, (firstGap / split.groupRows + 1) * split.groupRows);
      for (int y = groupEnd; y < split.height; ++y) {
        EXPECT_EQ(rows[static_cast<std::size_t>(y)], Row::untouched) << "row " << y;
      }
    }
  }
}

// The same frames rendered to the end write every row.
TEST(Bands, EveryRowIsWrittenOnce) {
  for (const Split &split : splits) {
    SCOPED_TRACE(split.name);
    const RenderScene scene;
    frameOf(scene, split.width, split.height);
    scene.set("quality", split.quality);
    scene.set("softness", split.softness);
    ASSERT_EQ(scene.render(), kOfxStatOK);
    EXPECT_EQ(rowsWritten(scene.frame()), split.height);
  }
}

// The first query comes before any image is fetched; the second before the
// first pass starts.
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

// Groups advance past the last row without overflowing the row numbers.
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
