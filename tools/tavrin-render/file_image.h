#pragma once

#include "float_image.h"

namespace tavrin::cli {

// An image as a file holds it: the pixels of its data window, placed in its display window
// (the picture's frame). Pixels of the display window outside the data window are transparent
// black; data outside the display window is kept but never shown.
struct FileImage {
  ImageSize display;
  int left = 0;  // the data window's top-left corner, in display pixels from the top left
  int top = 0;
  FloatImage data;
  bool premultiplied = true;  // false when the file stores straight (unassociated) colour

  // Pixel (x, y) of the display window, row 0 at the top.
  Rgba at(int x, int y) const;
  // Whether the data window covers the display window with alpha exactly 1 everywhere.
  bool opaque() const;
};

}  // namespace tavrin::cli
