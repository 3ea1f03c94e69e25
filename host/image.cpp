/*
 * Holds a block of float pixels in raw bytes, in either row order, and describes it to the
 * plug-in. The Image constructor reduces the layout to the address of row y1 and a signed row
 * stride; address() works from those two, so reading and writing pixels need not know the order.
 * LentImage puts the same layout on a property set of its own and shares ownership of the Image,
 * which keeps the pixels alive while a handle is out.
 */
#include "image.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "property_schema.h"

namespace tavrin::host {
namespace {

// NaN marks a pixel nobody wrote; it compares unequal even to itself, so test for it with isnan.
constexpr float unwritten = std::numeric_limits<float>::quiet_NaN();

// An empty or inverted span counts as 0; converting a negative difference would give a huge size.
std::size_t extent(int from, int to) { return to > from ? static_cast<std::size_t>(to - from) : 0; }

}  // namespace

int componentCount(const std::string& components) {
  if (components == kOfxImageComponentRGB) {
    return 3;
  }
  if (components == kOfxImageComponentAlpha) {
    return 1;
  }
  // Any other string counts as four channels, not just RGBA.
  return 4;
}

Image::Image(const ImageFormat& format, const Fill& fill)
    : format_(format), components_(componentCount(format.components)) {
  // Multiples of 4 keep each row on a float boundary and let the NaN loop below cover the storage
  // in whole floats.
  if (format.rowPadding < 0 || format.rowPadding % 4 != 0) {
    throw std::invalid_argument("row padding must be a non-negative multiple of 4");
  }
  const std::size_t width = extent(format.bounds.x1, format.bounds.x2);
  const std::size_t height = extent(format.bounds.y1, format.bounds.y2);
  const std::size_t stride = width * static_cast<std::size_t>(components_) * sizeof(float) +
                             static_cast<std::size_t>(format.rowPadding);
  storage_.resize(stride * height);
  // Signed, because top-down strides are negative. With no rows the origin stays at the start of
  // the storage.
  const auto rows = static_cast<std::ptrdiff_t>(height);
  const auto signedStride = static_cast<std::ptrdiff_t>(stride);
  // Bottom-up, row y1 comes first; top-down, it comes last and the rows run backwards.
  origin_ = storage_.data() + (format.topDown && rows > 0 ? (rows - 1) * signedStride : 0);
  // Four RGBA pixels with 8 bytes of padding make a stride of 72. With 3 rows top-down, the origin
  // is byte 144 and rowBytes_ is -72, so row y1 + 2 starts at byte 0.
  rowBytes_ = static_cast<int>(format.topDown ? -signedStride : signedStride);

  for (std::size_t at = 0; at < storage_.size(); at += sizeof(float)) {
    std::memcpy(&storage_[at], &unwritten, sizeof(float));
  }
  // Runs after the NaN pass, so without a fill each pixel stays unwritten; row padding stays NaN
  // either way.
  if (fill) {
    for (int y = format.bounds.y1; y < format.bounds.y2; ++y) {
      for (int x = format.bounds.x1; x < format.bounds.x2; ++x) {
        setPixel(x, y, fill(x, y));
      }
    }
  }
}

bool Image::inside(int x, int y) const {
  const OfxRectI& b = format_.bounds;
  // The upper bounds are exclusive: x2 and y2 are already outside.
  return x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2;
}

std::byte* Image::address(int x, int y) const {
  // Both reads and writes come through here, so a wrong coordinate throws instead of touching
  // padding or another row.
  if (!inside(x, y)) {
    throw std::out_of_range("pixel outside the image");
  }
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y - format_.bounds.y1) * rowBytes_;
  const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(x - format_.bounds.x1) * components_ *
                                static_cast<std::ptrdiff_t>(sizeof(float));
  return origin_ + row + column;
}

std::vector<float> Image::channels(int x, int y) const {
  std::vector<float> stored(static_cast<std::size_t>(components_));
  std::memcpy(stored.data(), address(x, y), stored.size() * sizeof(float));
  return stored;
}

// Channels the format lacks are filled in: alpha alone reads as black with that alpha, RGB as
// alpha 1.
Rgba Image::pixel(int x, int y) const {
  const std::vector<float> stored = channels(x, y);
  switch (components_) {
    case 1:
      return {0, 0, 0, stored[0]};
    case 3:
      return {stored[0], stored[1], stored[2], 1};
    default:
      return {stored[0], stored[1], stored[2], stored[3]};
  }
}

void Image::setPixel(int x, int y, Rgba value) {
  // A one-channel image stores the alpha, value[3]; a three-channel one drops it.
  const float* first = components_ == 1 ? &value[3] : value.data();
  std::memcpy(address(x, y), first, static_cast<std::size_t>(components_) * sizeof(float));
}

LentImage::LentImage(Host& host, std::shared_ptr<Image> shown)
    : properties(host, imageProperties()), image(std::move(shown)) {
  // Uses the member, since shown has been moved from.
  const ImageFormat& format = image->format();
  const OfxRectI& b = format.bounds;
  properties.put(kOfxImagePropData, Pointers{image->data()});
  properties.put(kOfxImagePropBounds, Ints{b.x1, b.y1, b.x2, b.y2});
  properties.put(kOfxImagePropRegionOfDefinition, Ints{b.x1, b.y1, b.x2, b.y2});
  properties.put(kOfxImagePropRowBytes, Ints{image->rowBytes()});
  properties.put(kOfxImageEffectPropPixelDepth, Strings{format.depth});
  properties.put(kOfxImageEffectPropComponents, Strings{format.components});
  properties.put(kOfxImageEffectPropPreMultiplication, Strings{format.premultiplication});
  properties.put(kOfxImagePropField, Strings{format.field});
  properties.put(kOfxImagePropPixelAspectRatio, Doubles{format.pixelAspect});
  properties.put(kOfxImageEffectPropRenderScale,
                 Doubles{format.renderScale[0], format.renderScale[1]});
  // The identifier is the Image's address, so handles on the same block share it and blocks alive
  // together differ.
  properties.put(kOfxImagePropUniqueIdentifier,
                 Strings{std::to_string(reinterpret_cast<std::uintptr_t>(image.get()))});
}

}  // namespace tavrin::host
