/*
 * Renders text into a float image from bitmap glyphs: drawText walks characters, rows and columns,
 * and hands each set font pixel to fillBlock, which clips it to the image.
 */
#include "draw_text.h"

#include <algorithm>

#include "bitmap_font.h"

namespace tavrin::cli {
namespace {

void fillBlock(FloatImage& image, int left, int top, int side, Rgba colour) {
  const int x0 = std::max(left, 0);
  const int x1 = std::min(left + side, image.width());
  const int y0 = std::max(top, 0);
  const int y1 = std::min(top + side, image.height());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) std::ranges::copy(colour, image.pixel(x, y).begin());
  }
}

}  // namespace

// The last character gives up one font column of its advance, so no trailing gap counts towards
// the width; no characters means 0.
int textWidth(std::size_t characters, int scale) {
  if (characters == 0) return 0;
  return (static_cast<int>(characters) * kGlyphAdvance - 1) * scale;
}

void drawText(FloatImage& image, int left, int top, std::string_view text, int scale, Rgba colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const GlyphRows rows = glyph(text[i]);
    const int glyphLeft = left + static_cast<int>(i) * kGlyphAdvance * scale;
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        // The leftmost column is the highest of the row's kGlyphWidth bits.
        if ((rows[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column) & 1u) == 0) continue;
        fillBlock(image, glyphLeft + column * scale, top + row * scale, scale, colour);
      }
    }
  }
}

}  // namespace tavrin::cli
