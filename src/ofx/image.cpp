// Clip images: the fetch, the checks every later step relies on, and the pixel rule.

#include "ofx/image.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "ofx/errors.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

// Both limits keep the arithmetic in checkGeometry within 64 bits: once each side is at most
// 65536, width * height is at most 2^32 and can be compared with maxPixels without overflow. A
// 16384 × 16384 image is exactly 2^28 pixels and passes.
constexpr std::int64_t maxSide = 65536;
constexpr std::int64_t maxPixels = std::int64_t{1} << 28;
constexpr double maxScale = 100;

// Zero stands for a layout that is not accepted. readLayout stores it without complaint, and
// checkGeometry refuses it.
int componentCount(std::string_view components, bool allowAlpha) {
  if (components == kOfxImageComponentRGBA) {
    return 4;
  }
  if (components == kOfxImageComponentRGB) {
    return 3;
  }
  return allowAlpha && components == kOfxImageComponentAlpha ? 1 : 0;
}

// Whether `height` rows of `rowLength` bytes, `rowBytes` apart from `base`, stay inside the
// address space. Unsigned arithmetic, so a block that would wrap is caught, not computed.
bool addressable(std::uintptr_t base, std::int64_t rowBytes, std::int64_t height,
                 std::uint64_t rowLength) {
  constexpr std::uint64_t top = std::numeric_limits<std::uintptr_t>::max();
  const std::uint64_t start = base;
  const auto stride = static_cast<std::uint64_t>(rowBytes < 0 ? -rowBytes : rowBytes);
  // The distance between the first and last rows. The height must be at least 1, which
  // checkGeometry ensures beforehand; with 0 the unsigned subtraction would wrap.
  const std::uint64_t span = static_cast<std::uint64_t>(height - 1) * stride;
  std::uint64_t highest = start;  // the row that lies highest in memory
  // With a negative stride the rows run down from base, so base is the highest row and only the
  // low end can wrap. Three rows at stride -16 from address 100 span 32 bytes, and the lowest
  // starts at 68.
  if (rowBytes < 0) {
    if (span > start) {
      return false;
    }
  } else {
    if (span > top - start) {
      return false;
    }
    highest = start + span;
  }
  // Compared by subtraction, because highest + rowLength could itself wrap.
  return rowLength <= top - highest;
}

// Zero is refused because these values serve as divisors: the render action's plate sampler
// divides by the pixel aspect.
bool saneScale(double value) { return std::isfinite(value) && value > 0 && value <= maxScale; }

}  // namespace

void Image::Release::operator()(OfxPropertySetHandle image) const {
  // Nothing can be done about a host that will not take its image back.
  static_cast<void>(fx().clipReleaseImage(image));
}

Image::Image(OfxImageClipHandle clip, OfxTime time, bool allowAlpha) {
  OfxPropertySetHandle fetched = nullptr;
  check(fx().clipGetImage(clip, time, nullptr, &fetched));
  require(fetched != nullptr, kOfxStatErrBadHandle);
  // From here on the owner releases the image on every way out, failed checks included.
  handle_.reset(fetched);
  // The order matters: checkGeometry tests the fields readLayout fills, and readAlpha needs
  // components_ to tell whether the image is opaque.
  readLayout(fetched, allowAlpha);
  checkGeometry();
  readAlpha(fetched);
  readScale(fetched);
  const std::string_view field = stringOr(fetched, kOfxImagePropField, kOfxImageFieldNone);
  require(field == kOfxImageFieldNone || field == kOfxImageFieldBoth, kOfxStatErrUnsupported);
}

void Image::readLayout(OfxPropertySetHandle props, bool allowAlpha) {
  data_ = static_cast<std::byte*>(pointer(props, kOfxImagePropData));
  const std::array<int, 4> bounds = ints4(props, kOfxImagePropBounds);
  bounds_ = {bounds[0], bounds[1], bounds[2], bounds[3]};
  rowBytes_ = integer(props, kOfxImagePropRowBytes);
  // Only float is accepted, since every offset and copy in this class counts in sizeof(float).
  require(stringOr(props, kOfxImageEffectPropPixelDepth, "") == kOfxBitDepthFloat,
          kOfxStatErrUnsupported);
  components_ = componentCount(stringOr(props, kOfxImageEffectPropComponents, ""), allowAlpha);
}

void Image::checkGeometry() const {
  require(data_ != nullptr && components_ != 0, kOfxStatErrValue);
  // Widened before subtracting, as the difference of two extreme int bounds does not fit an int.
  const std::int64_t width = std::int64_t{bounds_.x2} - bounds_.x1;
  const std::int64_t height = std::int64_t{bounds_.y2} - bounds_.y1;
  require(width > 0 && height > 0 && width <= maxSide && height <= maxSide, kOfxStatErrValue);
  require(width * height <= maxPixels, kOfxStatErrValue);
  const std::int64_t rowLength = width * components_ * std::int64_t{sizeof(float)};
  // Negated in 64 bits, because the lowest int has no positive counterpart.
  const std::int64_t stride = rowBytes_ < 0 ? -std::int64_t{rowBytes_} : rowBytes_;
  // Keeps neighbouring rows from overlapping. For example, 1920 RGBA pixels need 1920 * 4 * 4 =
  // 30720 bytes, so a shorter stride is refused.
  require(rowLength <= stride, kOfxStatErrValue);
  require(addressable(reinterpret_cast<std::uintptr_t>(data_), rowBytes_, height,
                      static_cast<std::uint64_t>(rowLength)),
          kOfxStatErrValue);
}

void Image::readAlpha(OfxPropertySetHandle props) {
  // A host that does not state the premultiplication is taken to deliver premultiplied pixels.
  const std::string_view state =
      stringOr(props, kOfxImageEffectPropPreMultiplication, kOfxImagePreMultiplied);
  require(state == kOfxImagePreMultiplied || state == kOfxImageUnPreMultiplied ||
              state == kOfxImageOpaque,
          kOfxStatErrUnsupported);
  premultiplied_ = state == kOfxImagePreMultiplied;
  // RGB stores no alpha, so it counts as opaque whatever state the host reports.
  opaque_ = components_ == 3 || state == kOfxImageOpaque;
}

void Image::readScale(OfxPropertySetHandle props) {
  pixelAspect_ = realOr(props, kOfxImagePropPixelAspectRatio, 1.0);
  renderScale_ = reals2(props, kOfxImageEffectPropRenderScale);
  require(saneScale(pixelAspect_) && saneScale(renderScale_[0]) && saneScale(renderScale_[1]),
          kOfxStatErrValue);
}

std::byte* Image::address(int x, int y) const {
  // A negative rowBytes_ makes the row offset negative, so rows above bounds_.y1 lie lower in
  // memory. With bounds starting at (10, 20), RGBA and 64 bytes per row, pixel (12, 21) lies 64 +
  // 32 = 96 bytes after data_.
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y - bounds_.y1) * rowBytes_;
  const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(x - bounds_.x1) * components_ *
                                static_cast<std::ptrdiff_t>(sizeof(float));
  return data_ + row + column;
}

Pixel Image::pixel(int x, int y) const {
  // The bounds are half-open: column x2 and row y2 are already outside. address makes no such
  // check, so this must come first.
  if (x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2) {
    return {};
  }
  // One fixed-size copy per layout, which the compiler makes a few moves.
  std::array<float, 4> stored{};
  const std::byte* at = address(x, y);
  switch (components_) {
    case 1:
      std::memcpy(stored.data(), at, sizeof(float));
      return {0, 0, 0, stored[0]};
    case 3:
      std::memcpy(stored.data(), at, 3 * sizeof(float));
      return {stored[0], stored[1], stored[2], 1};
    default:
      std::memcpy(stored.data(), at, 4 * sizeof(float));
      // The stored alpha of an opaque image is ignored. copyRun depends on this rule when it
      // refuses such a source.
      return {stored[0], stored[1], stored[2], opaque_ ? 1.0f : stored[3]};
  }
}

// Nothing is checked here, so a position outside the bounds would write to memory beyond the
// image. The render action tests its whole window with checkInside before any row is written.
void Image::write(int x, int y, Pixel value) const {
  const std::array<float, 4> channels{value.r, value.g, value.b, value.a};
  std::byte* at = address(x, y);
  switch (components_) {
    case 1:
      std::memcpy(at, &channels[3], sizeof(float));
      return;
    case 3:
      std::memcpy(at, channels.data(), 3 * sizeof(float));
      return;
    default:
      std::memcpy(at, channels.data(), 4 * sizeof(float));
  }
}

bool Image::copyRun(const Image& source, int x, int y, int count) const {
  const OfxRectI& b = source.bounds_;
  // Only the source's bounds are tested; the caller must keep the run inside this image's own
  // bounds.
  const bool inside = y >= b.y1 && y < b.y2 && x >= b.x1 && x + count <= b.x2;
  // An opaque RGB source can still be copied, because neither side stores an alpha that could
  // differ.
  if (source.components_ != components_ || (components_ == 4 && source.opaque_) || !inside)
    return false;
  std::memcpy(
      address(x, y), source.address(x, y),
      static_cast<std::size_t>(count) * static_cast<std::size_t>(components_) * sizeof(float));
  return true;
}

// The clip must not be null; rod and inputImage test for that before they ask.
bool connected(OfxImageClipHandle clip) {
  OfxPropertySetHandle props = nullptr;
  check(fx().clipGetPropertySet(clip, &props));
  return integer(props, kOfxImageClipPropConnected) != 0;
}

}  // namespace tavrin::ofx
