#pragma once

#include "clip.h"

namespace tavrin::cli {

// Pixels the tool owns, lent to the plug-in as a clip's images in place of blocks the host
// library would allocate and fill: floats, `components` to a pixel, rows top row first in
// memory, handed out bottom-up (negative row bytes) as OpenFX counts rows. They must outlive
// the render that reads or writes them.
struct LentPixels {
  float* topRow = nullptr;
  int components = 4;
};

// Connects `clip` with `format`, its images showing `pixels` over format.bounds, and reports
// `region` (canonical coordinates) as its region of definition.
void lendPixels(host::Clip& clip, const host::ImageFormat& format, LentPixels pixels, OfxRectD region);

}  // namespace tavrin::cli
