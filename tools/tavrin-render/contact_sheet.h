#pragma once

// Contact sheets: tiles in a labelled grid, with the labels drawn in a bitmap font of the tool's
// own.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "images.h"

namespace tavrin::cli {

struct LabelledTile {
  FloatImage image;   // premultiplied RGBA
  std::string label;  // UTF-8; drawn as fontText shows it
};

// The tiles in a grid, row by row, on an opaque dark background: `columns` to a row (0: as
// many as make the grid closest to square), each tile centred in a cell as large as the
// largest tile and composited over the background, its label centred under it in light grey,
// at the largest font scale that fits every label in a cell (at scale 1, a label too long is
// cut). Throws std::invalid_argument for no tiles or negative columns.
FloatImage contactSheet(std::span<const LabelledTile> tiles, int columns = 0);

// The size contactSheet gives for tiles of this size with these labels, before any is rendered.
ImageSize contactSheetSize(ImageSize tile, std::span<const std::string> labels, int columns = 0);

// The labels' font: printable ASCII (32–126), 5 × 9 pixels per character (capitals 7 high, 2
// rows below the baseline for descenders), one blank column between characters.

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
