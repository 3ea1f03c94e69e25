#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin::cli {

// A tiny fixed-width font for labels: printable ASCII (32–126), 5 × 9 pixels per character
// (capitals 7 high, 2 rows below the baseline for descenders), one blank column between
// characters.

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 9;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Rows top to bottom; bit 4 is the leftmost column. Characters outside 32–126 draw as '?'.
using GlyphRows = std::array<std::uint8_t, kGlyphHeight>;
GlyphRows glyph(char c);

// UTF-8 text in the font's characters: en and em dashes become '-', every other character
// outside printable ASCII becomes '?'.
std::string fontText(std::string_view utf8);

}  // namespace tavrin::cli
