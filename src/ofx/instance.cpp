// Create and destroy instance: the Instance of each effect, attached through its instance data.

#include "ofx/instance.h"

#include "look/controls.h"
#include "look/parameter_names.h"
#include "ofx/actions.h"
#include "ofx/control_states.h"
#include "ofx/errors.h"
#include "ofx/properties.h"
#include "ofx/shared_assets.h"
#include "ofx/sky_params.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

// The handle of an input clip the instance may have; null when it is not asked for or the
// host has none of that name.
OfxImageClipHandle inputClip(OfxImageEffectHandle effect, const char* name, bool asked) {
  OfxImageClipHandle clip = nullptr;
  if (!asked || fx().clipGetHandle(effect, name, &clip, nullptr) != kOfxStatOK) {
    return nullptr;
  }
  return clip;
}

// The clips to ask for: those the instance's context defines, or, from a host that does not
// say the context, both, each taken only when the host has it.
ContextClips clipsToAsk(OfxImageEffectHandle effect) {
  char* context = nullptr;
  if (prop().propGetString(properties(effect), kOfxImageEffectPropContext, 0, &context) !=
          kOfxStatOK ||
      context == nullptr) {
    return {true, true};
  }
  return contextClips(context);
}

}  // namespace

ContextClips contextClips(std::string_view context) {
  return {context != kOfxImageEffectContextGenerator, context == kOfxImageEffectContextGeneral};
}

OfxParamHandle paramHandle(OfxParamSetHandle paramSet, const char* name) {
  OfxParamHandle handle = nullptr;
  check(params().paramGetHandle(paramSet, name, &handle, nullptr));
  return handle;
}

Instance& instance(OfxImageEffectHandle effect) {
  void* data = nullptr;
  check(prop().propGetPointer(properties(effect), kOfxPropInstanceData, 0, &data));
  if (data == nullptr) {
    throw Error(kOfxStatErrBadHandle);
  }
  return *static_cast<Instance*>(data);
}

OfxStatus createInstance(OfxImageEffectHandle effect, OfxPropertySetHandle,
                         OfxPropertySetHandle) {
  auto created = std::make_unique<Instance>();
  created->effect = effect;
  check(fx().getParamSet(effect, &created->paramSet));
  for (const Control& control : controls()) {
    created->controlHandles.push_back(paramHandle(created->paramSet, control.name));
  }
  addSkyHandles(*created);
  check(fx().clipGetHandle(effect, kOfxImageEffectOutputClipName, &created->outputClip, nullptr));
  const ContextClips asked = clipsToAsk(effect);
  created->sourceClip = inputClip(effect, kOfxImageEffectSimpleSourceClipName, asked.source);
  created->holdoutClip = inputClip(effect, names::holdoutClip, asked.holdout);
  created->assets = assets();
  check(prop().propSetPointer(properties(effect), kOfxPropInstanceData, 0, created.get()));
  // From here on the host's instance data is the only reference; destroy-instance frees it. A
  // project opens with its idle controls shown disabled and, in sky mode, the sky of frame 0.
  const Instance& attached = *created.release();
  showControlStates(attached, 0);
  try {
    showSkySummary(attached, 0);
  } catch (...) {
    // The next change of a sky control or of the time writes it.
  }
  return kOfxStatOK;
}

OfxStatus destroyInstance(OfxImageEffectHandle effect, OfxPropertySetHandle,
                          OfxPropertySetHandle) {
  Instance& attached = instance(effect);
  // Left attached when the host will not let go of it.
  check(prop().propSetPointer(properties(effect), kOfxPropInstanceData, 0, nullptr));
  const std::unique_ptr<Instance> owner(&attached);
  return kOfxStatOK;
}

}  // namespace tavrin::ofx
