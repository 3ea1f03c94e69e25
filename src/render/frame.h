#pragma once

namespace tavrin {

// Places one render in the host's canonical coordinates (x right, y up, independent of the
// render scale). A canonical x maps to an output column by x·renderScaleX/pixelAspect, a
// canonical y to a row by y·renderScaleY.
struct Frame {
  double left = 0;    // x of the lower-left corner (the region of definition's x1)
  double bottom = 0;  // y of the lower-left corner (y1)
  double width = 0;   // canonical units (x2 − x1)
  double height = 0;  // canonical units (y2 − y1)
  double renderScaleX = 1;
  double renderScaleY = 1;
  double pixelAspect = 1;
  double seconds = 0;  // host time divided by the frame rate

  bool operator==(const Frame&) const = default;
};

}  // namespace tavrin
