/*
 * Checks the glyphs and the conversion of UTF-8 text into characters that have one: printable
 * characters need distinct drawings, and what the font lacks becomes a question mark.
 */
#include "tavrin-render/contact_sheet.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace tavrin::cli {
namespace {

TEST(BitmapFont, EveryPrintableCharacterHasItsOwnInkedGlyph) {
  std::set<GlyphRows> seen;
  for (char c = '!'; c <= '~'; ++c) {
    const GlyphRows rows = glyph(c);
    EXPECT_TRUE(std::ranges::any_of(rows, [](std::uint8_t row) { return row != 0; })) << c;
    // A bit at or above kGlyphWidth would lie outside the glyph's cell.
    EXPECT_TRUE(std::ranges::all_of(rows, [](std::uint8_t row) { return row < (1u << kGlyphWidth); })) << c;
    EXPECT_TRUE(seen.insert(rows).second) << c << " looks like another character";
  }
  EXPECT_EQ(glyph(' '), GlyphRows{});
  EXPECT_EQ(glyph('\t'), glyph('?'));
  EXPECT_EQ(glyph('\x7f'), glyph('?'));
}

TEST(BitmapFont, TextFromUtf8KeepsAsciiAndTurnsDashesIntoHyphens) {
  EXPECT_EQ(fontText("Blood Moon \xE2\x80\x94 total"), "Blood Moon - total");
  // The literal is split because \x93 would otherwise take the 2 as another hex digit.
  EXPECT_EQ(fontText("1\xE2\x80\x93" "2"), "1-2");
  // One question mark per character, not per byte.
  EXPECT_EQ(fontText("caf\xC3\xA9 \xF0\x9F\x8C\x95!"), "caf? ?!");  // é and an emoji
  EXPECT_EQ(fontText("cut \xE2\x80"), "cut ?");                   // a truncated sequence
  EXPECT_EQ(fontText("tab\there"), "tab?here");
}

}  // namespace
}  // namespace tavrin::cli
