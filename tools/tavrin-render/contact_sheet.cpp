/*
 * Draws labelled images into a single sheet using a small bitmap font that is decoded from text
 * drawings at compile time. contactSheet and contactSheetSize both convert their labels with
 * fontText and hand them to layoutFor, so the size foretold and the size rendered come from the
 * same arithmetic. The conversion has to come before any measuring, because textWidth takes one
 * byte for one character. Tiles are composited first and the label of each is drawn below its
 * cell; composite assumes untouched background under the tile.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "wording.h"

namespace tavrin::cli {

// --- The font ---

namespace {

// A glyph's index is its character code minus kFirst, so the drawings below must stay in character
// code order without gaps.
constexpr char kFirst = ' ';
constexpr char kLast = '~';
// 126 - 32 + 1 = 95. A drawing left out of the table would leave an empty string at its end, which
// drawingsWellFormed rejects for its length.
constexpr std::size_t kGlyphCount = kLast - kFirst + 1;

// Each character drawn as its nine rows, top first: '#' ink, '.' paper.
constexpr std::array<std::string_view, kGlyphCount> kDrawings = {
    /*   */ "..... ..... ..... ..... ..... ..... ..... ..... .....",
    /* ! */ "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.. ..... .....",
    /* " */ ".#.#. .#.#. ..... ..... ..... ..... ..... ..... .....",
    /* # */ ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#. ..... .....",
    /* $ */ "..#.. .#### #.#.. .###. ..#.# ####. ..#.. ..... .....",
    /* % */ "##... ##..# ...#. ..#.. .#... #..## ...## ..... .....",
    /* & */ ".##.. #..#. #.#.. .#... #.#.# #..#. .##.# ..... .....",
    /* ' */ "..#.. ..#.. ..... ..... ..... ..... ..... ..... .....",
    /* ( */ "...#. ..#.. .#... .#... .#... ..#.. ...#. ..... .....",
    /* ) */ ".#... ..#.. ...#. ...#. ...#. ..#.. .#... ..... .....",
    /* * */ "..... ..#.. #.#.# .###. #.#.# ..#.. ..... ..... .....",
    /* + */ "..... ..#.. ..#.. ##### ..#.. ..#.. ..... ..... .....",
    /* , */ "..... ..... ..... ..... ..... .##.. .##.. ..#.. .#...",
    /* - */ "..... ..... ..... .###. ..... ..... ..... ..... .....",
    /* . */ "..... ..... ..... ..... ..... .##.. .##.. ..... .....",
    /* / */ "....# ....# ...#. ..#.. .#... #.... #.... ..... .....",
    /* 0 */ ".###. #...# #..## #.#.# ##..# #...# .###. ..... .....",
    /* 1 */ "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###. ..... .....",
    /* 2 */ ".###. #...# ....# ...#. ..#.. .#... ##### ..... .....",
    /* 3 */ "##### ...#. ..#.. ...#. ....# #...# .###. ..... .....",
    /* 4 */ "...#. ..##. .#.#. #..#. ##### ...#. ...#. ..... .....",
    /* 5 */ "##### #.... ####. ....# ....# #...# .###. ..... .....",
    /* 6 */ "..##. .#... #.... ####. #...# #...# .###. ..... .....",
    /* 7 */ "##### ....# ...#. ..#.. .#... .#... .#... ..... .....",
    /* 8 */ ".###. #...# #...# .###. #...# #...# .###. ..... .....",
    /* 9 */ ".###. #...# #...# .#### ....# ...#. .##.. ..... .....",
    /* : */ "..... ..... .##.. .##.. ..... .##.. .##.. ..... .....",
    /* ; */ "..... ..... .##.. .##.. ..... .##.. .##.. ..#.. .#...",
    /* < */ "...#. ..#.. .#... #.... .#... ..#.. ...#. ..... .....",
    /* = */ "..... ..... ##### ..... ##### ..... ..... ..... .....",
    /* > */ ".#... ..#.. ...#. ....# ...#. ..#.. .#... ..... .....",
    /* ? */ ".###. #...# ....# ...#. ..#.. ..... ..#.. ..... .....",
    /* @ */ ".###. #...# #.### #.#.# #.### #.... .#### ..... .....",
    /* A */ ".###. #...# #...# ##### #...# #...# #...# ..... .....",
    /* B */ "####. #...# #...# ####. #...# #...# ####. ..... .....",
    /* C */ ".###. #...# #.... #.... #.... #...# .###. ..... .....",
    /* D */ "####. #...# #...# #...# #...# #...# ####. ..... .....",
    /* E */ "##### #.... #.... ####. #.... #.... ##### ..... .....",
    /* F */ "##### #.... #.... ####. #.... #.... #.... ..... .....",
    /* G */ ".###. #...# #.... #.### #...# #...# .#### ..... .....",
    /* H */ "#...# #...# #...# ##### #...# #...# #...# ..... .....",
    /* I */ ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ..... .....",
    /* J */ "..### ...#. ...#. ...#. ...#. #..#. .##.. ..... .....",
    /* K */ "#...# #..#. #.#.. ##... #.#.. #..#. #...# ..... .....",
    /* L */ "#.... #.... #.... #.... #.... #.... ##### ..... .....",
    /* M */ "#...# ##.## #.#.# #.#.# #...# #...# #...# ..... .....",
    /* N */ "#...# #...# ##..# #.#.# #..## #...# #...# ..... .....",
    /* O */ ".###. #...# #...# #...# #...# #...# .###. ..... .....",
    /* P */ "####. #...# #...# ####. #.... #.... #.... ..... .....",
    /* Q */ ".###. #...# #...# #...# #.#.# #..#. .##.# ..... .....",
    /* R */ "####. #...# #...# ####. #.#.. #..#. #...# ..... .....",
    /* S */ ".#### #.... #.... .###. ....# ....# ####. ..... .....",
    /* T */ "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..... .....",
    /* U */ "#...# #...# #...# #...# #...# #...# .###. ..... .....",
    /* V */ "#...# #...# #...# #...# #...# .#.#. ..#.. ..... .....",
    /* W */ "#...# #...# #...# #.#.# #.#.# #.#.# .#.#. ..... .....",
    /* X */ "#...# #...# .#.#. ..#.. .#.#. #...# #...# ..... .....",
    /* Y */ "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.. ..... .....",
    /* Z */ "##### ....# ...#. ..#.. .#... #.... ##### ..... .....",
    /* [ */ ".###. .#... .#... .#... .#... .#... .###. ..... .....",
    /* \ */ "#.... #.... .#... ..#.. ...#. ....# ....# ..... .....",
    /* ] */ ".###. ...#. ...#. ...#. ...#. ...#. .###. ..... .....",
    /* ^ */ "..#.. .#.#. #...# ..... ..... ..... ..... ..... .....",
    /* _ */ "..... ..... ..... ..... ..... ..... ..... ##### .....",
    /* ` */ ".#... ..#.. ..... ..... ..... ..... ..... ..... .....",
    /* a */ "..... ..... .###. ....# .#### #...# .#### ..... .....",
    /* b */ "#.... #.... ####. #...# #...# #...# ####. ..... .....",
    /* c */ "..... ..... .#### #.... #.... #.... .#### ..... .....",
    /* d */ "....# ....# .#### #...# #...# #...# .#### ..... .....",
    /* e */ "..... ..... .###. #...# ##### #.... .###. ..... .....",
    /* f */ "..##. .#..# .#... ###.. .#... .#... .#... ..... .....",
    /* g */ "..... ..... .#### #...# #...# #...# .#### ....# .###.",
    /* h */ "#.... #.... #.##. ##..# #...# #...# #...# ..... .....",
    /* i */ "..#.. ..... .##.. ..#.. ..#.. ..#.. .###. ..... .....",
    /* j */ "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",
    /* k */ "#.... #.... #..#. #.#.. ##... #.#.. #..#. ..... .....",
    /* l */ ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ..... .....",
    /* m */ "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.# ..... .....",
    /* n */ "..... ..... #.##. ##..# #...# #...# #...# ..... .....",
    /* o */ "..... ..... .###. #...# #...# #...# .###. ..... .....",
    /* p */ "..... ..... ####. #...# #...# #...# ####. #.... #....",
    /* q */ "..... ..... .#### #...# #...# #...# .#### ....# ....#",
    /* r */ "..... ..... #.##. ##..# #.... #.... #.... ..... .....",
    /* s */ "..... ..... .#### #.... .###. ....# ####. ..... .....",
    /* t */ ".#... .#... ###.. .#... .#... .#..# ..##. ..... .....",
    /* u */ "..... ..... #...# #...# #...# #..## .##.# ..... .....",
    /* v */ "..... ..... #...# #...# #...# .#.#. ..#.. ..... .....",
    /* w */ "..... ..... #...# #...# #.#.# #.#.# .#.#. ..... .....",
    /* x */ "..... ..... #...# .#.#. ..#.. .#.#. #...# ..... .....",
    /* y */ "..... ..... #...# #...# #...# #...# .#### ....# .###.",
    /* z */ "..... ..... ##### ...#. ..#.. .#... ##### ..... .....",
    /* { */ "...## ..#.. ..#.. .#... ..#.. ..#.. ...## ..... .....",
    /* | */ "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    /* } */ "##... ..#.. ..#.. ...#. ..#.. ..#.. ##... ..... .....",
    /* ~ */ "..... ..... ..... .##.# #..#. ..... ..... ..... .....",
};

// Row r starts at character r * 6 of a drawing.
constexpr std::size_t kRowStride = kGlyphWidth + 1;  // a row and its separating space

// Checks the table during compilation, so that a mistyped drawing stops the build and
// decodeDrawings can index the strings without checks of its own.
consteval bool drawingsWellFormed() {
  for (std::string_view drawing : kDrawings) {
    // The last row has no separator after it, hence 9 * 6 - 1 = 53 characters.
    if (drawing.size() != kRowStride * kGlyphHeight - 1) return false;
    for (std::size_t i = 0; i < drawing.size(); ++i) {
      // Separators stand at positions 5, 11, 17 and so on, where the remainder by 6 is 5.
      const bool separator = i % kRowStride == kGlyphWidth;
      // The conditional binds more loosely than &&, so both comparisons with '#' and '.' belong to
      // the branch for pixels.
      if (separator ? drawing[i] != ' ' : drawing[i] != '#' && drawing[i] != '.') return false;
    }
  }
  return true;
}
static_assert(drawingsWellFormed(), "every glyph drawing is nine rows of five '#' or '.'");

// Packs each drawn row into the low five bits of a byte, the leftmost column in the highest of
// them. The row ".###." becomes binary 01110, which is 14.
consteval std::array<GlyphRows, kGlyphCount> decodeDrawings() {
  std::array<GlyphRows, kGlyphCount> glyphs{};
  for (std::size_t g = 0; g < kGlyphCount; ++g) {
    for (std::size_t row = 0; row < kGlyphHeight; ++row) {
      for (std::size_t column = 0; column < kGlyphWidth; ++column) {
        if (kDrawings[g][row * kRowStride + column] == '#') {
          // The OR is computed in a wider integer type, so the result is cast back to the byte the
          // row is stored in.
          glyphs[g][row] =
              static_cast<std::uint8_t>(glyphs[g][row] | (1u << (kGlyphWidth - 1 - column)));
        }
      }
    }
  }
  return glyphs;
}

constexpr std::array<GlyphRows, kGlyphCount> kGlyphs = decodeDrawings();

// Bytes from 0x80 up fail whether char is signed or not: they are either negative, below kFirst,
// or above kLast.
bool printable(char c) { return c >= kFirst && c <= kLast; }

// The length of the UTF-8 sequence its first byte announces (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
  // The ranges are tested from the top down. 0xE2 gives 3 and 0xC3 gives 2, while a continuation
  // byte such as 0x80 matches none and gives 1, as do 0xF8 and above through the next line.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

GlyphRows glyph(char c) {
  // The replacement by '?' happens before the subtraction, which keeps the index within 0 to 94.
  // 'A' is 65 - 32 = 33.
  return kGlyphs[static_cast<std::size_t>((printable(c) ? c : '?') - kFirst)];
}

// Each step consumes one dash or one sequence and appends exactly one byte, so the size of the
// result is the number of glyphs to draw.
std::string fontText(std::string_view utf8) {
  std::string text;
  for (std::size_t at = 0; at < utf8.size();) {
    // Dashes are tried first, since the general case below would turn their multi-byte sequences
    // into '?'.
    if (const std::size_t dash = dashLength(utf8.substr(at))) {
      text += '-';
      at += dash;
      continue;
    }
    // The length is capped at the bytes that remain, so a sequence cut off at the end of the text
    // still gives one '?' and substr is never asked to start past the end. It is at least 1, so
    // the loop always advances.
    const std::size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    text += length == 1 && printable(utf8[at]) ? utf8[at] : '?';
    at += length;
  }
  return text;
}

// --- Drawing text ---

namespace {

// Overwrites the pixels, alpha included, instead of blending. The square is clipped to the image,
// so one that lies partly or wholly outside is harmless.
void fillBlock(FloatImage& image, int left, int top, int side, Rgba colour) {
  const int x0 = std::max(left, 0);
  const int x1 = std::min(left + side, image.width());
  const int y0 = std::max(top, 0);
  const int y1 = std::min(top + side, image.height());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) std::ranges::copy(colour, image.pixel(x, y).begin());
  }
}

// The blank column after the last character is not counted, which keeps centred labels truly
// centred. Three characters at scale 2 take (3 * 6 - 1) * 2 = 34 pixels.
int textWidth(std::size_t characters, int scale) {
  // Without this case the formula would give a negative width, -scale, for an empty label.
  if (characters == 0) return 0;
  return (static_cast<int>(characters) * kGlyphAdvance - 1) * scale;
}

// Each font pixel becomes a square of `scale` by `scale` image pixels; paper pixels are skipped,
// so whatever lies behind the text stays visible.
void drawText(FloatImage& image, int left, int top, std::string_view text, int scale, Rgba colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const GlyphRows rows = glyph(text[i]);
    const int glyphLeft = left + static_cast<int>(i) * kGlyphAdvance * scale;
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        // The shift mirrors the one in decodeDrawings: column 0 is read from bit 4. Changing the
        // bit order in one place means changing it in both.
        if ((rows[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column) & 1u) == 0) continue;
        fillBlock(image, glyphLeft + column * scale, top + row * scale, scale, colour);
      }
    }
  }
}

// --- The sheet ---

constexpr Rgba kBackground = {0.06f, 0.06f, 0.06f, 1.0f};
// Since drawText overwrites alpha too, the alpha of 1 here keeps the sheet opaque under the
// labels.
constexpr Rgba kLabelColour = {0.85f, 0.85f, 0.85f, 1.0f};
constexpr int kLabelPaddingRows = 2;     // font pixels above and below a label
constexpr int kCellWidthPerScale = 200;  // the font grows by one step per this many pixels of cell

// The grid's measures in sheet pixels. A margin precedes every column and row and one more follows
// the last; the label strip belongs to the row above that margin.
struct Layout {
  int columns = 1;
  int rows = 1;
  ImageSize cell;
  int margin = 0;
  int fontScale = 1;

  // 9 + 2 * 2 = 13 font pixels, so 26 image pixels at scale 2.
  int labelHeight() const { return (kGlyphHeight + 2 * kLabelPaddingRows) * fontScale; }
  int cellLeft(int column) const { return margin + column * (cell.width + margin); }
  int cellTop(int row) const { return margin + row * (cell.height + labelHeight() + margin); }
  // The position of the cell one past the last already includes the closing margin, so it is the
  // sheet's size. Two columns of 100 with a margin of 8 give 8 + 2 * 108 = 224.
  ImageSize sheetSize() const { return {cellLeft(columns), cellTop(rows)}; }
};

// Rounding up makes the grid at least as wide as it is tall: 9 tiles give 3 columns, 10 give 4,
// and 5 give 3 columns in 2 rows.
int squareColumns(std::size_t tiles) {
  return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tiles))));
}

// One scale serves all labels, so the longest decides. A cell 640 wide starts at scale 3; a label
// of 40 characters would need 239 * 3 = 717 pixels there, so the scale drops to 2, where it needs
// 478.
int fittingFontScale(const std::vector<std::string>& labels, int cellWidth) {
  std::size_t longest = 0;
  for (const std::string& label : labels) longest = std::max(longest, label.size());
  // Cells narrower than 200 pixels would otherwise get scale 0. Scale 1 is accepted even where the
  // longest label does not fit, which is the case `fitted` handles.
  int scale = std::max(1, cellWidth / kCellWidthPerScale);
  while (scale > 1 && textWidth(longest, scale) > cellWidth) --scale;
  return scale;
}

// Needs at least one tile: with none, the column count would be 0 and the row count a division by
// zero. Both callers refuse an empty list beforehand.
Layout layoutFor(ImageSize cell, std::size_t tiles, int columns,
                 const std::vector<std::string>& labels) {
  Layout layout;
  layout.cell = cell;
  const int count = static_cast<int>(tiles);
  // A request for more columns than tiles is cut down, so 3 tiles with 10 columns make one row of
  // 3 and no empty cells.
  layout.columns = std::min(columns > 0 ? columns : squareColumns(tiles), count);
  // Division rounded up: 5 tiles in 3 columns give (5 + 2) / 3 = 2 rows.
  layout.rows = (count + layout.columns - 1) / layout.columns;
  // The minimum of 8 holds for cells up to 215 pixels wide; a cell of 1920 gets 80.
  layout.margin = std::max(8, layout.cell.width / 24);
  layout.fontScale = fittingFontScale(labels, layout.cell.width);
  return layout;
}

// Width and height are maximised separately, so the cell may match no single tile: 400 × 100 and
// 200 × 300 give 400 × 300.
ImageSize largestTile(std::span<const LabelledTile> tiles) {
  ImageSize cell;
  for (const LabelledTile& tile : tiles) {
    cell.width = std::max(cell.width, tile.image.width());
    cell.height = std::max(cell.height, tile.image.height());
  }
  return cell;
}

// Keeps the order, so that a converted label still has the index of its tile.
std::vector<std::string> fontLabels(std::span<const std::string> labels) {
  std::vector<std::string> shown;
  for (const std::string& label : labels) shown.push_back(fontText(label));
  return shown;
}

// Premultiplied source over the opaque background.
void composite(FloatImage& sheet, const FloatImage& tile, int left, int top) {
  // Nothing is clipped here, unlike in fillBlock: the tile has to lie wholly inside the sheet,
  // which holds because no tile is larger than its cell.
  for (int y = 0; y < tile.height(); ++y) {
    for (int x = 0; x < tile.width(); ++x) {
      const std::span<const float, 4> source = tile.pixel(x, y);
      // Clamped so that an alpha outside 0 to 1 can neither subtract background nor add it more
      // than once. The colours themselves are not clamped.
      const float uncovered = 1.0f - std::clamp(source[3], 0.0f, 1.0f);
      const std::span<float, 4> out = sheet.pixel(left + x, top + y);
      // The source is already multiplied by its alpha, so only the background is weighted: 0.5 at
      // alpha 0.5 gives 0.5 + 0.06 * 0.5 = 0.53. Alpha is not written and keeps the sheet's 1.
      for (int c = 0; c < 3; ++c) out[c] = source[c] + kBackground[c] * uncovered;
    }
  }
}

// The label cut to the characters that fit the width.
std::string fitted(std::string label, int width, int scale) {
  while (!label.empty() && textWidth(label.size(), scale) > width) label.pop_back();
  // The loop shortens labels only at scale 1, because a larger scale was chosen only if the
  // longest label fits. It ends at the latest with the empty label, whose width is 0.
  return label;
}

}  // namespace

FloatImage contactSheet(std::span<const LabelledTile> tiles, int columns) {
  if (tiles.empty()) throw std::invalid_argument("contact sheet without tiles");
  if (columns < 0) throw std::invalid_argument("negative column count");
  std::vector<std::string> given;
  for (const LabelledTile& tile : tiles) given.push_back(tile.label);
  // The same converted labels are measured for the layout and drawn below, so what was measured is
  // what appears.
  const std::vector<std::string> labels = fontLabels(given);
  const Layout layout = layoutFor(largestTile(tiles), tiles.size(), columns, labels);
  // The sheet is filled with kBackground from the start; composite computes with that constant
  // instead of reading the sheet.
  FloatImage sheet = withMemoryFor("the sheet", layout.sheetSize(),
                                   [&] { return FloatImage(layout.sheetSize(), kBackground); });
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const FloatImage& image = tiles[i].image;
    // Tiles fill the grid row by row: with 3 columns, tile 4 goes to column 1 of row 1, both
    // counted from 0.
    const int left = layout.cellLeft(static_cast<int>(i) % layout.columns);
    const int top = layout.cellTop(static_cast<int>(i) / layout.columns);
    // An odd spare pixel goes to the right or the bottom: 5 spare pixels leave 2 before the tile
    // and 3 after it.
    composite(sheet, image, left + (layout.cell.width - image.width()) / 2,
              top + (layout.cell.height - image.height()) / 2);
    // Cut before centring, so that the offset below is computed from the text actually drawn.
    const std::string label = fitted(labels[i], layout.cell.width, layout.fontScale);
    drawText(sheet, left + (layout.cell.width - textWidth(label.size(), layout.fontScale)) / 2,
             top + layout.cell.height + kLabelPaddingRows * layout.fontScale, label,
             layout.fontScale, kLabelColour);
  }
  return sheet;
}

// The number of labels stands for the number of tiles, so a tile without a caption still needs an
// empty label. The result matches the rendered sheet when `tile` is the size of the largest tile.
ImageSize contactSheetSize(ImageSize tile, std::span<const std::string> labels, int columns) {
  if (labels.empty()) throw std::invalid_argument("contact sheet without tiles");
  return layoutFor(tile, labels.size(), columns, fontLabels(labels)).sheetSize();
}

}  // namespace tavrin::cli
