#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "property_set.h"

namespace tavrin::host {

// Red, green, blue, alpha.
using Rgba = std::array<float, 4>;

// How a clip lays out the images it hands out. Pixels are floats whatever `depth` says.
struct ImageFormat {
  OfxRectI bounds{0, 0, 0, 0};  // columns x1 … x2−1, rows y1 … y2−1, render-scaled pixels
  std::string components = kOfxImageComponentRGBA;
  std::string depth = kOfxBitDepthFloat;
  std::string premultiplication = kOfxImagePreMultiplied;
  std::string field = kOfxImageFieldNone;
  double pixelAspect = 1;
  std::array<double, 2> renderScale{1, 1};
  bool topDown = false;  // the top row first in memory: negative row bytes
  int rowPadding = 0;    // bytes after each row, a multiple of 4
};

// The value of pixel (x, y), as Image::setPixel takes it.
using Fill = std::function<Rgba(int x, int y)>;

// The pixel block of one image, laid out as its format says. Pixels no fill has given a
// value are NaN, so that what the plug-in wrote can be told from what it left.
class Image {
 public:
  Image(const ImageFormat& format, const Fill& fill);

  const ImageFormat& format() const { return format_; }
  int components() const { return components_; }
  bool inside(int x, int y) const;
  // The address of row y1, column x1, and the distance from one row to the next.
  void* data() { return origin_; }
  int rowBytes() const { return rowBytes_; }

  // Pixel (x, y) as RGBA: an RGB image reads with alpha 1, an alpha image as (0, 0, 0, v).
  // Throws std::out_of_range outside the bounds.
  Rgba pixel(int x, int y) const;
  // Stores the channels the image has: R, G, B for RGB, A alone for alpha.
  void setPixel(int x, int y, Rgba value);
  // Every stored float of pixel (x, y), in storage order.
  std::vector<float> channels(int x, int y) const;

 private:
  std::byte* address(int x, int y) const;

  ImageFormat format_;
  int components_;
  int rowBytes_;
  std::vector<std::byte> storage_;
  std::byte* origin_;
};

// An image handed to the plug-in: its property set, and the block it shows.
struct LentImage {
  LentImage(Host& host, std::shared_ptr<Image> shown);

  PropertySet properties;
  std::shared_ptr<Image> image;
};

// The number of channels of a components value: 4 for any the host does not know.
int componentCount(const std::string& components);

}  // namespace tavrin::host
