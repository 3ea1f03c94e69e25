/*
 * Points a clip's images at floats the caller owns: the clip is connected with empty bounds, then
 * a hook gives each image the real data pointer, bounds and row bytes.
 */
#include "session/lent_pixels.h"

#include <cstdint>

namespace tavrin::cli {

void lendPixels(host::Clip& clip, const host::ImageFormat& format, LentPixels pixels, OfxRectD region) {
  const OfxRectI b = format.bounds;
  const std::int64_t rowBytes = std::int64_t{b.x2 - b.x1} * pixels.components * std::int64_t{sizeof(float)};
  // The last row in memory is the lowest in the picture. For 4 by 3 RGBA a row is 16 floats, so
  // the bottom row starts at float 32 and the row bytes handed out are -64.
  float* bottomRow = pixels.topRow + std::int64_t{b.y2 - b.y1 - 1} * (rowBytes / std::int64_t{sizeof(float)});
  // The blocks the clip makes hold no pixels; each image handed out shows the lent ones instead.
  host::ImageFormat empty = format;
  empty.bounds = {b.x1, b.y1, b.x1, b.y1};
  clip.connect(empty);
  clip.setRegionOfDefinition(region);
  clip.adjustImages([b, bottomRow, rowBytes](host::PropertySet& image) {
    image.put(kOfxImagePropData, host::Pointers{bottomRow});
    image.put(kOfxImagePropBounds, host::Ints{b.x1, b.y1, b.x2, b.y2});
    image.put(kOfxImagePropRegionOfDefinition, host::Ints{b.x1, b.y1, b.x2, b.y2});
    image.put(kOfxImagePropRowBytes, host::Ints{static_cast<int>(-rowBytes)});
  });
}

}  // namespace tavrin::cli
