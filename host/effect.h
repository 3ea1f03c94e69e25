#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clip.h"
#include "object.h"
#include "ofx_image_effect.h"
#include "param_set.h"
#include "property_set.h"

namespace tavrin::host {

// An image effect as the host holds it: a descriptor the plug-in describes itself on, with the
// clips and parameters it defines, or an instance made from a described descriptor.
class Effect : public Object {
 public:
  static constexpr ObjectKind objectKind = ObjectKind::effect;

  // A fresh descriptor, for the describe action.
  explicit Effect(Host& host);
  // A descriptor for describe-in-context, starting from what `described` holds after describe.
  Effect(Host& host, const Effect& described);
  // An instance of a descriptor described in `context`: instances of its parameters and clips,
  // only the output clip connected.
  Effect(Host& host, const Effect& descriptor, std::string_view context);

  bool isInstance() const { return instance_; }
  PropertySet& properties() { return properties_; }
  const PropertySet& properties() const { return properties_; }
  ParamSet& params() { return params_; }
  const ParamSet& params() const { return params_; }

  // Defines a clip on a descriptor; kOfxStatErrExists for a name already taken,
  // kOfxStatErrUnsupported on an instance.
  OfxStatus defineClip(std::string_view name, Clip** defined);
  // The clip of that name, or null.
  Clip* clip(std::string_view name) const;
  const std::vector<std::unique_ptr<Clip>>& clips() const { return clips_; }

  // Makes an instance answer as an editing framework's host does at preview scales: every
  // clip's region of definition in pixels of the render-scaled frame, as its images' bounds,
  // and no project size, offset or extent (kOfxStatErrUnknown).
  void answerRegionsInPixels();

  // What the plug-in keeps in an instance's instance data (null on a descriptor).
  void* instanceData() const;

  OfxImageEffectHandle handle() { return toHandle<OfxImageEffectHandle>(*this); }

 private:
  Host* host_;
  bool instance_ = false;
  PropertySet properties_;
  ParamSet params_;
  std::vector<std::unique_ptr<Clip>> clips_;
};

}  // namespace tavrin::host
