/*
 * Implements the OpenFX image effect suite as a table of free functions. Those that reach an
 * effect or clip turn the handle back into its object first, then check the other arguments, then
 * leave the work to the Effect, Clip or Host behind it. A bad handle is therefore reported ahead
 * of a null output pointer. Failures the host is told to produce are applied here, before an image
 * is lent.
 */
#include "effect.h"
#include "guarded.h"
#include "host.h"
#include "suites.h"

namespace tavrin::host {
namespace {

// The handle points at a member of the effect, so it is good only as long as the effect lives.
OfxStatus effectProperties(OfxImageEffectHandle handle, OfxPropertySetHandle* properties) {
  Effect* effect = fromHandle<Effect>(handle);
  if (effect == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (properties == nullptr) {
    return kOfxStatErrValue;
  }
  *properties = effect->properties().handle();
  return kOfxStatOK;
}

OfxStatus paramSet(OfxImageEffectHandle handle, OfxParamSetHandle* params) {
  Effect* effect = fromHandle<Effect>(handle);
  if (effect == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (params == nullptr) {
    return kOfxStatErrValue;
  }
  *params = effect->params().handle();
  return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle handle, const char* name,
                     OfxPropertySetHandle* properties) {
  Effect* effect = fromHandle<Effect>(handle);
  if (effect == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (name == nullptr || *name == '\0') {
    return kOfxStatErrValue;
  }
  Clip* clip = nullptr;
  const OfxStatus status = effect->defineClip(name, &clip);
  // The caller may pass null when it does not want the properties; on a failed definition the
  // output is left untouched.
  if (status == kOfxStatOK && properties != nullptr) {
    *properties = clip->properties().handle();
  }
  return status;
}

OfxStatus clipProperties(OfxImageClipHandle handle, OfxPropertySetHandle* properties) {
  Clip* clip = fromHandle<Clip>(handle);
  if (clip == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (properties == nullptr) {
    return kOfxStatErrValue;
  }
  *properties = clip->properties().handle();
  return kOfxStatOK;
}

OfxStatus clipHandle(OfxImageEffectHandle handle, const char* name, OfxImageClipHandle* clip,
                     OfxPropertySetHandle* properties) {
  Effect* effect = fromHandle<Effect>(handle);
  if (effect == nullptr) {
    return kOfxStatErrBadHandle;
  }
  // The name is looked up before the output pointer is checked, so an undefined name is noted even
  // when `clip` is null. A null name is noted as an empty one.
  Clip* found = name == nullptr ? nullptr : effect->clip(name);
  if (found == nullptr) {
    effect->properties().host().noteUndefinedClip(name == nullptr ? "" : name);
    return kOfxStatErrBadHandle;
  }
  if (clip == nullptr) {
    return kOfxStatErrValue;
  }
  *clip = found->handle();
  if (properties != nullptr) {
    *properties = found->properties().handle();
  }
  return kOfxStatOK;
}

// The whole image is handed out whatever region is asked for.
OfxStatus clipImage(OfxImageClipHandle handle, OfxTime time, const OfxRectD*,
                    OfxPropertySetHandle* image) {
  Clip* clip = fromHandle<Clip>(handle);
  if (clip == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (image == nullptr) {
    return kOfxStatErrValue;
  }
  const Faults& faults = clip->properties().host().faults();
  // Throwing comes first: a clip listed under both faults throws, and the output pointer is then
  // left unwritten. The guard around this function turns the exception into a status.
  if (const auto thrown = faults.imageFetchThrow(clip->name())) {
    raise(*thrown);
  }
  // Null goes out even when the chosen status is kOfxStatOK, which gives the plug-in success
  // without an image.
  if (const auto fault = faults.imageFetchFault(clip->name())) {
    *image = nullptr;
    return *fault;
  }
  return clip->fetch(time, image);
}

OfxStatus releaseImage(OfxPropertySetHandle image) {
  // The handle is looked up by address, not through fromHandle, which would read the kind out of
  // an image that may already be freed.
  Host* lender = Host::lenderOf(image);
  return lender != nullptr ? lender->release(image) : kOfxStatErrBadHandle;
}

OfxStatus clipRegion(OfxImageClipHandle handle, OfxTime, OfxRectD* bounds) {
  const Clip* clip = fromHandle<Clip>(handle);
  if (clip == nullptr) {
    return kOfxStatErrBadHandle;
  }
  if (bounds == nullptr) {
    return kOfxStatErrValue;
  }
  *bounds = clip->regionOfDefinition();
  return kOfxStatOK;
}

// Guarded, a query that throws answers non-zero: stop.
int abortQuery(OfxImageEffectHandle handle) {
  Effect* effect = fromHandle<Effect>(handle);
  // A bad handle answers 0, carry on, and is not counted as a query.
  return effect != nullptr && effect->properties().host().abortRequested() ? 1 : 0;
}

// Image memory is not offered.
OfxStatus allocUnsupported(OfxImageEffectHandle, size_t, OfxImageMemoryHandle*) {
  return kOfxStatErrUnsupported;
}
OfxStatus memoryUnsupported(OfxImageMemoryHandle) { return kOfxStatErrUnsupported; }
OfxStatus lockUnsupported(OfxImageMemoryHandle, void**) { return kOfxStatErrUnsupported; }

// The entries are positional and must follow the member order of OfxImageEffectSuiteV1.
// memoryUnsupported appears twice because freeing and unlocking share a signature.
constexpr OfxImageEffectSuiteV1 table{
    guarded<effectProperties>,
    guarded<paramSet>,
    guarded<clipDefine>,
    guarded<clipHandle>,
    guarded<clipProperties>,
    guarded<clipImage>,
    guarded<releaseImage>,
    guarded<clipRegion>,
    guarded<abortQuery>,
    guarded<allocUnsupported>,
    guarded<memoryUnsupported>,
    guarded<lockUnsupported>,
    guarded<memoryUnsupported>,
};

}  // namespace

const OfxImageEffectSuiteV1& imageEffectSuite() { return table; }

}  // namespace tavrin::host
