#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "bitmap_font.h"
#include "draw_text.h"

namespace tavrin::cli {
namespace {

constexpr Rgba kBackground = {0.06f, 0.06f, 0.06f, 1.0f};
constexpr Rgba kLabelColour = {0.85f, 0.85f, 0.85f, 1.0f};
constexpr int kLabelPaddingRows = 2;  // font pixels above and below a label
constexpr int kCellWidthPerScale = 200;  // the font grows by one step per this many pixels of cell

struct Layout {
  int columns = 1;
  int rows = 1;
  ImageSize cell;
  int margin = 0;
  int fontScale = 1;

  int labelHeight() const { return (kGlyphHeight + 2 * kLabelPaddingRows) * fontScale; }
  int cellLeft(int column) const { return margin + column * (cell.width + margin); }
  int cellTop(int row) const { return margin + row * (cell.height + labelHeight() + margin); }
  ImageSize sheetSize() const { return {cellLeft(columns), cellTop(rows)}; }
};

int squareColumns(std::size_t tiles) {
  return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tiles))));
}

int fittingFontScale(const std::vector<std::string>& labels, int cellWidth) {
  std::size_t longest = 0;
  for (const std::string& label : labels) longest = std::max(longest, label.size());
  int scale = std::max(1, cellWidth / kCellWidthPerScale);
  while (scale > 1 && textWidth(longest, scale) > cellWidth) --scale;
  return scale;
}

Layout layoutFor(ImageSize cell, std::size_t tiles, int columns, const std::vector<std::string>& labels) {
  Layout layout;
  layout.cell = cell;
  const int count = static_cast<int>(tiles);
  layout.columns = std::min(columns > 0 ? columns : squareColumns(tiles), count);
  layout.rows = (count + layout.columns - 1) / layout.columns;
  layout.margin = std::max(8, layout.cell.width / 24);
  layout.fontScale = fittingFontScale(labels, layout.cell.width);
  return layout;
}

ImageSize largestTile(std::span<const LabelledTile> tiles) {
  ImageSize cell;
  for (const LabelledTile& tile : tiles) {
    cell.width = std::max(cell.width, tile.image.width());
    cell.height = std::max(cell.height, tile.image.height());
  }
  return cell;
}

std::vector<std::string> fontLabels(std::span<const std::string> labels) {
  std::vector<std::string> shown;
  for (const std::string& label : labels) shown.push_back(fontText(label));
  return shown;
}

// Premultiplied source over the opaque background.
void composite(FloatImage& sheet, const FloatImage& tile, int left, int top) {
  for (int y = 0; y < tile.height(); ++y) {
    for (int x = 0; x < tile.width(); ++x) {
      const std::span<const float, 4> source = tile.pixel(x, y);
      const float uncovered = 1.0f - std::clamp(source[3], 0.0f, 1.0f);
      const std::span<float, 4> out = sheet.pixel(left + x, top + y);
      for (int c = 0; c < 3; ++c) out[c] = source[c] + kBackground[c] * uncovered;
    }
  }
}

// The label cut to the characters that fit the width.
std::string fitted(std::string label, int width, int scale) {
  while (!label.empty() && textWidth(label.size(), scale) > width) label.pop_back();
  return label;
}

}  // namespace

FloatImage contactSheet(std::span<const LabelledTile> tiles, int columns) {
  if (tiles.empty()) throw std::invalid_argument("contact sheet without tiles");
  if (columns < 0) throw std::invalid_argument("negative column count");
  std::vector<std::string> given;
  for (const LabelledTile& tile : tiles) given.push_back(tile.label);
  const std::vector<std::string> labels = fontLabels(given);
  const Layout layout = layoutFor(largestTile(tiles), tiles.size(), columns, labels);
  FloatImage sheet(layout.sheetSize(), kBackground);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const FloatImage& image = tiles[i].image;
    const int left = layout.cellLeft(static_cast<int>(i) % layout.columns);
    const int top = layout.cellTop(static_cast<int>(i) / layout.columns);
    composite(sheet, image, left + (layout.cell.width - image.width()) / 2,
              top + (layout.cell.height - image.height()) / 2);
    const std::string label = fitted(labels[i], layout.cell.width, layout.fontScale);
    drawText(sheet, left + (layout.cell.width - textWidth(label.size(), layout.fontScale)) / 2,
             top + layout.cell.height + kLabelPaddingRows * layout.fontScale, label, layout.fontScale,
             kLabelColour);
  }
  return sheet;
}

ImageSize contactSheetSize(ImageSize tile, std::span<const std::string> labels, int columns) {
  if (labels.empty()) throw std::invalid_argument("contact sheet without tiles");
  return layoutFor(tile, labels.size(), columns, fontLabels(labels)).sheetSize();
}

}  // namespace tavrin::cli
