#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "ofx_image_effect.h"
#include "render/pixel.h"

namespace tavrin::ofx {

// One image fetched from a clip, checked before any pixel is touched: 32-bit float, RGBA,
// RGB or (where allowed) alpha, at most 65536 pixels on a side and 2^28 in all, rows that fit
// their stride and an address range that does not wrap, a known premultiplication, a sane
// pixel aspect and render scale, and no single field. Released when destroyed, and when the
// checks fail. Never copied.
class Image {
 public:
  // The clip's image at `time`, whole. Raises Error with the host's status when the fetch
  // fails, kOfxStatErrBadHandle when no image comes back, and kOfxStatErrUnsupported or
  // kOfxStatErrValue when the image is refused.
  Image(OfxImageClipHandle clip, OfxTime time, bool allowAlpha);

  // Pixel (x, y) in the image's own encoding and premultiplication: (0, 0, 0, 0) outside the
  // bounds, (0, 0, 0, v) for alpha, alpha 1 for RGB and opaque images.
  Pixel pixel(int x, int y) const;
  // Stores the image's first `components` channels of `value` at (x, y), inside the bounds.
  void write(int x, int y, Pixel value) const;
  // Stores pixels x … x + count − 1 of row y exactly as write(source.pixel(…)) would, as one
  // copy of bytes; false, with nothing stored, where one copy would not be that (another
  // layout, an opaque RGBA source whose stored alpha reads as 1, pixels outside its bounds).
  bool copyRun(const Image& source, int x, int y, int count) const;

  const OfxRectI& bounds() const { return bounds_; }
  int components() const { return components_; }
  bool premultiplied() const { return premultiplied_; }
  bool opaque() const { return opaque_; }
  double pixelAspect() const { return pixelAspect_; }
  const std::array<double, 2>& renderScale() const { return renderScale_; }

 private:
  struct Release {
    void operator()(OfxPropertySetHandle image) const;
  };

  void readLayout(OfxPropertySetHandle props, bool allowAlpha);
  void checkGeometry() const;
  void readAlpha(OfxPropertySetHandle props);
  void readScale(OfxPropertySetHandle props);
  std::byte* address(int x, int y) const;

  std::unique_ptr<OfxPropertySetStruct, Release> handle_;
  std::byte* data_ = nullptr;
  OfxRectI bounds_{0, 0, 0, 0};
  int rowBytes_ = 0;
  int components_ = 0;
  bool premultiplied_ = false;
  bool opaque_ = false;
  double pixelAspect_ = 1.0;
  std::array<double, 2> renderScale_{1.0, 1.0};
};

// Whether a clip has something connected ("OfxImageClipPropConnected"); a host that cannot
// say raises Error with its status.
// Raises Error with the host's status when its property set cannot be had.
bool connected(OfxImageClipHandle clip);

}  // namespace tavrin::ofx
