#pragma once

namespace tavrin {

// One colour sample: linear light, Rec.709 primaries, premultiplied by alpha.
// Arithmetic is done in double and narrowed when a Pixel is stored.
struct Pixel {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  bool operator==(const Pixel&) const = default;
};

}  // namespace tavrin
