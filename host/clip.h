#pragma once

#include <string>

#include "object.h"
#include "ofx_image_effect.h"
#include "property_set.h"

namespace tavrin::host {

// One clip of an effect: as the plug-in defined it on a descriptor, or its instance.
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

 private:
  std::string name_;
  PropertySet properties_;
};

}  // namespace tavrin::host
