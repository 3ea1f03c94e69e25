#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "image.h"
#include "object.h"
#include "ofx_image_effect.h"
#include "property_set.h"

namespace tavrin::host {

// One clip of an effect: as the plug-in defined it on a descriptor, or its instance. A
// connected instance hands out images of its format, one block per time, made on the first
// fetch and kept until the clip is reconnected: the output image a render wrote can be read
// afterwards. Thread-safe.
class Clip : public Object {
 public:
  static constexpr ObjectKind objectKind = ObjectKind::clip;

  Clip(Host& host, std::string name);
  // The instance of a clip descriptor, not connected.
  Clip(Host& host, const Clip& descriptor);

  const std::string& name() const { return name_; }
  PropertySet& properties() { return properties_; }
  const PropertySet& properties() const { return properties_; }
  OfxImageClipHandle handle() { return toHandle<OfxImageClipHandle>(*this); }

  // Serves images of `format` whose pixels come from `fill` (NaN, unwritten, without one),
  // and reports the clip connected. Forgets the images served so far.
  void connect(const ImageFormat& format, Fill fill = {});
  void disconnect();
  const ImageFormat& format() const { return format_; }

  // The block at `time`, made now when no fetch has made it yet.
  Image& image(OfxTime time);

  // The region of definition reported: the bounds in canonical coordinates unless set, or
  // the bounds themselves, in pixels, once regions are answered in pixels.
  void setRegionOfDefinition(OfxRectD region) { region_ = region; }
  void answerRegionsInPixels() { regionsInPixels_ = true; }
  OfxRectD regionOfDefinition() const;

  // Runs on the property set of every image handed out, once its values are filled in: for
  // what no real block could hold, or a property the host should not know.
  void adjustImages(std::function<void(PropertySet&)> adjust) { adjust_ = std::move(adjust); }

  // For the suite: a new image handle showing the block at `time`, lent through the Host.
  // kOfxStatFailed when nothing is connected.
  OfxStatus fetch(OfxTime time, OfxPropertySetHandle* image);

 private:
  std::shared_ptr<Image> block(OfxTime time);

  std::string name_;
  PropertySet properties_;
  // Set up by the test before the plug-in runs; only the blocks change while it does.
  ImageFormat format_;
  Fill fill_;
  std::optional<OfxRectD> region_;
  bool regionsInPixels_ = false;
  std::function<void(PropertySet&)> adjust_;
  bool connected_ = false;
  std::mutex mutex_;  // guards blocks_
  std::map<OfxTime, std::shared_ptr<Image>> blocks_;
};

}  // namespace tavrin::host
