/*
 * Serves one clip's images and reports its state as properties. connect stores the format and
 * fill; fetch then wraps the block for a time in a new LentImage and lends it through the host, so
 * several handles can show the same pixels. The lock covers only the blocks, so connect must not
 * run alongside a fetch.
 */
#include "clip.h"

#include "host.h"
#include "property_schema.h"

namespace tavrin::host {

Clip::Clip(Host& host, std::string name)
    : Object(objectKind), name_(std::move(name)), properties_(host, clipDescriptorProperties()) {
  properties_.put(kOfxPropName, Strings{name_});
}

Clip::Clip(Host& host, const Clip& descriptor) : Clip(host, descriptor.name_) {
  properties_.declare(clipInstanceProperties());
  properties_.copyValues(descriptor.properties_);
}

void Clip::connect(const ImageFormat& format, Fill fill) {
  format_ = format;
  fill_ = std::move(fill);
  connected_ = true;
  {
    const std::lock_guard lock(mutex_);
    // Times already fetched would otherwise keep answering with blocks of the previous format.
    blocks_.clear();
  }
  properties_.put(kOfxImageClipPropConnected, Ints{1});
  properties_.put(kOfxImageEffectPropComponents, Strings{format.components});
  properties_.put(kOfxImageEffectPropPixelDepth, Strings{format.depth});
  properties_.put(kOfxImageEffectPropPreMultiplication, Strings{format.premultiplication});
  properties_.put(kOfxImagePropPixelAspectRatio, Doubles{format.pixelAspect});
}

void Clip::disconnect() {
  // The blocks stay, so image() can still read what was rendered.
  connected_ = false;
  properties_.put(kOfxImageClipPropConnected, Ints{0});
}

std::shared_ptr<Image> Clip::block(OfxTime time) {
  const std::lock_guard lock(mutex_);
  // A new time inserts a null pointer. If making the Image throws, the entry stays null and the
  // next call tries again.
  std::shared_ptr<Image>& found = blocks_[time];
  if (!found) {
    found = std::make_shared<Image>(format_, fill_);
  }
  return found;
}

Image& Clip::image(OfxTime time) { return *block(time); }

OfxRectD Clip::regionOfDefinition() const {
  if (region_) {
    return *region_;
  }
  const OfxRectI& b = format_.bounds;
  if (regionsInPixels_) {
    return {static_cast<double>(b.x1), static_cast<double>(b.y1), static_cast<double>(b.x2),
            static_cast<double>(b.y2)};
  }
  // Columns are pixelAspect canonical units wide at render scale 1.
  const double sx = format_.pixelAspect / format_.renderScale[0];
  const double sy = 1 / format_.renderScale[1];
  // Bounds 0,0 to 960,540 with pixel aspect 2 and render scale 0.5 give sx 4 and sy 2, so 0,0 to
  // 3840,1080.
  return {b.x1 * sx, b.y1 * sy, b.x2 * sx, b.y2 * sy};
}

OfxStatus Clip::fetch(OfxTime time, OfxPropertySetHandle* image) {
  if (!connected_) {
    return kOfxStatFailed;
  }
  auto lent = std::make_unique<LentImage>(properties_.host(), block(time));
  if (adjust_) {
    adjust_(lent->properties);
  }
  *image = properties_.host().lend(std::move(lent));
  return kOfxStatOK;
}

}  // namespace tavrin::host
