#pragma once

#include <span>
#include <string>

#include "float_image.h"

namespace tavrin::cli {

struct LabelledTile {
  FloatImage image;  // premultiplied RGBA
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

}  // namespace tavrin::cli
