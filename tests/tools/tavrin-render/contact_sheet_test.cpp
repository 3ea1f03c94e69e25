// Contact sheets and the bitmap font of their labels.

#include "tavrin-render/contact_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavrin::cli {
namespace {

// Walks the 94 characters from '!' to '~'. The last one is 126, so ++c ends at 127 and stays
// within a signed char.
TEST(BitmapFont, EveryPrintableCharacterHasItsOwnInkedGlyph) {
  std::set<GlyphRows> seen;
  for (char c = '!'; c <= '~'; ++c) {
    const GlyphRows rows = glyph(c);
    EXPECT_TRUE(std::ranges::any_of(rows, [](std::uint8_t row) { return row != 0; })) << c;
    // A row is a bit mask with one bit per column. A value of 1 << kGlyphWidth or more would put
    // ink outside the glyph.
    EXPECT_TRUE(std::ranges::all_of(rows, [](std::uint8_t row) {
      return row < (1u << kGlyphWidth);
    })) << c;
    // insert reports false when the same rows are already in the set, which means two characters
    // could not be told apart on a sheet.
    EXPECT_TRUE(seen.insert(rows).second) << c << " looks like another character";
  }
  EXPECT_EQ(glyph(' '), GlyphRows{});
  // Control characters have no glyph of their own and are drawn as a question mark, so they stay
  // visible.
  EXPECT_EQ(glyph('\t'), glyph('?'));
  EXPECT_EQ(glyph('\x7f'), glyph('?'));
}

TEST(BitmapFont, TextFromUtf8KeepsAsciiAndTurnsDashesIntoHyphens) {
  EXPECT_EQ(fontText("Blood Moon \xE2\x80\x94 total"), "Blood Moon - total");
  // The literal is split because a hexadecimal escape takes in every hex digit after it: written
  // in one piece, \x93 and the 2 would be read as \x932.
  EXPECT_EQ(fontText("1\xE2\x80\x93"
                     "2"),
            "1-2");
  // A character gives one question mark however many bytes it takes: two for the first one here,
  // four for the second.
  EXPECT_EQ(fontText("caf\xC3\xA9 \xF0\x9F\x8C\x95!"), "caf? ?!");  // é and an emoji
  EXPECT_EQ(fontText("cut \xE2\x80"), "cut ?");                     // a truncated sequence
  EXPECT_EQ(fontText("tab\there"), "tab?here");
}

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

LabelledTile tile(int index, ImageSize size, std::string label) {
  // Distinct colours, all darker than any label, so each tile can be found by its colour.
  const float shade = 0.1f + 0.02f * static_cast<float>(index);
  return {FloatImage(size, {shade, 0.3f, 0.2f, 1.0f}), std::move(label)};
}

// The bounding box of the pixels of exactly this colour.
std::optional<Box> find(const FloatImage& sheet, const FloatImage& tile) {
  std::optional<Box> box;
  const float shade = tile.pixel(0, 0)[0];
  for (int y = 0; y < sheet.height(); ++y) {
    for (int x = 0; x < sheet.width(); ++x) {
      // The exact comparison works only while opaque tile pixels reach the sheet unchanged;
      // blending or rescaling them would leave the box empty.
      if (sheet.pixel(x, y)[0] != shade || sheet.pixel(x, y)[1] != 0.3f) continue;
      if (!box) box = Box{x, y, x + 1, y + 1};
      // The + 1 keeps right and bottom exclusive, so a tile 40 pixels wide that starts at 8 gives
      // 8 and 48, and right - left is its width.
      box = Box{std::min(box->left, x), std::min(box->top, y), std::max(box->right, x + 1),
                std::max(box->bottom, y + 1)};
    }
  }
  return box;
}

// The area is clipped to the sheet first, so callers may pass a strip that reaches past its edges.
int lightPixels(const FloatImage& sheet, Box area) {
  int count = 0;
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, sheet.height()); ++y) {
    for (int x = std::max(area.left, 0); x < std::min(area.right, sheet.width()); ++x)
      count += sheet.pixel(x, y)[0] > 0.6f;
  }
  return count;
}

std::vector<Box> layOut(const std::vector<LabelledTile>& tiles, const FloatImage& sheet) {
  std::vector<Box> boxes;
  for (const LabelledTile& t : tiles) {
    const std::optional<Box> box = find(sheet, t.image);
    EXPECT_TRUE(box) << t.label;
    // A tile that was not found still gets an empty box, so that boxes[i] goes on belonging to
    // tiles[i].
    boxes.push_back(box.value_or(Box{}));
  }
  return boxes;
}

TEST(ContactSheet, TilesFillRowsWithTheirLabelsUnderThem) {
  const ImageSize size{40, 30};
  std::vector<LabelledTile> tiles;
  for (int i = 0; i < 5; ++i) tiles.push_back(tile(i, size, "Look " + std::to_string(i)));
  // Three columns for five tiles: indexes 0 to 2 fill the first row, 3 and 4 begin the second.
  const FloatImage sheet = contactSheet(tiles, 3);
  const std::vector<Box> boxes = layOut(tiles, sheet);
  for (const Box& box : boxes) {
    EXPECT_EQ(box.right - box.left, size.width);
    EXPECT_EQ(box.bottom - box.top, size.height);
    // More than ten light pixels in the 20 rows under a tile are taken as its label.
    EXPECT_GT(lightPixels(sheet, {box.left, box.bottom, box.right, box.bottom + 20}), 10);
    EXPECT_EQ(lightPixels(sheet, {box.left, box.top - 4, box.right, box.top}),
              0);  // nothing right above
  }
  EXPECT_EQ(boxes[1].top, boxes[0].top);
  EXPECT_GT(boxes[1].left, boxes[0].right);
  EXPECT_EQ(boxes[3].left, boxes[0].left);       // the fourth tile starts the second row
  EXPECT_GT(boxes[3].top, boxes[0].bottom + 9);  // below the first row's labels
  EXPECT_GT(sheet.width(), boxes[2].right);
  EXPECT_GT(sheet.height(), boxes[4].bottom + 9);
  // Gaps and margins together have to stay under 100 pixels, which makes 220 for three tiles of
  // 40.
  EXPECT_LT(sheet.width(), 3 * size.width + 100);
  for (const float alpha :
       {sheet.pixel(0, 0)[3], sheet.pixel(sheet.width() - 1, sheet.height() - 1)[3]}) {
    EXPECT_EQ(alpha, 1.0f);
  }
}

TEST(ContactSheet, SixteenTilesMakeASquareAndLongLabelsStayInTheirCell) {
  std::vector<LabelledTile> tiles;
  for (int i = 0; i < 16; ++i) {
    tiles.push_back(tile(i, {40, 30}, "Blood Moon \xE2\x80\x94 a label far too long for its tile"));
  }
  // Without a column count, 16 tiles are laid out 4 by 4: index 4 starts the second row and index
  // 15 sits under index 3.
  const FloatImage sheet = contactSheet(tiles);
  const std::vector<Box> boxes = layOut(tiles, sheet);
  EXPECT_EQ(boxes[3].top, boxes[0].top);
  EXPECT_EQ(boxes[4].left, boxes[0].left);
  EXPECT_EQ(boxes[15].left, boxes[3].left);
  EXPECT_EQ(boxes[15].top, boxes[12].top);
  // The strip between the first two tiles, at label height. Light pixels in it would mean that a
  // label ran out of its cell.
  const Box firstGap{boxes[0].right, boxes[0].bottom, boxes[1].left, boxes[0].bottom + 20};
  EXPECT_EQ(lightPixels(sheet, firstGap), 0);
  EXPECT_GT(
      lightPixels(sheet, {boxes[0].left, boxes[0].bottom, boxes[0].right, boxes[0].bottom + 20}),
      10);
}

TEST(ContactSheet, TransparentTilePixelsShowTheBackground) {
  std::vector<LabelledTile> tiles;
  // Premultiplied colour is laid over the background as colour + (1 - alpha) * background, here
  // 0.5 + 0.5 * background.
  tiles.push_back({FloatImage({8, 8}, {0.5f, 0.5f, 0.5f, 0.5f}), ""});  // premultiplied half cover
  tiles.push_back({FloatImage({8, 8}, {0.0f, 0.0f, 0.0f, 0.0f}), ""});
  const FloatImage sheet = contactSheet(tiles, 2);
  const float background = sheet.pixel(0, 0)[0];
  EXPECT_LT(background, 0.2f);
  int half = 0;
  for (const float sample : sheet.samples()) half += sample == 0.5f + 0.5f * background;
  // The half-covered tile has 8 * 8 = 64 pixels with three colour samples each, 192 in all. The
  // fully transparent tile adds none, since its samples equal the background.
  EXPECT_EQ(half, 3 * 64);
}

}  // namespace
}  // namespace tavrin::cli
