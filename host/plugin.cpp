/*
 * Turns host calls into OpenFX actions on one plug-in. Each wrapper picks the action name, effect
 * handle and in-arguments, then goes through action(), which returns the main entry's status
 * unchanged. Nothing here tracks state, so the caller keeps the order: load, describe, describe in
 * context, create and destroy instance, unload.
 */
#include "plugin.h"

#include <string>

#include "ofx_image_effect.h"

namespace tavrin::host {

Plugin::Plugin(Host& host, OfxPlugin& record) : host_(&host), record_(&record) {
  // OpenFX wants setHost called before the first main entry call, so it happens here, ahead of any
  // action.
  record_->setHost(host_->ofxHost());
}

OfxStatus Plugin::action(const char* name, const void* handle, OfxPropertySetHandle inArgs,
                         OfxPropertySetHandle outArgs) const {
  return record_->mainEntry(name, handle, inArgs, outArgs);
}

OfxStatus Plugin::load() const { return action(kOfxActionLoad); }

OfxStatus Plugin::unload() const { return action(kOfxActionUnload); }

OfxStatus Plugin::describe(Effect& descriptor) const {
  return action(kOfxActionDescribe, descriptor.handle());
}

OfxStatus Plugin::describeInContext(Effect& descriptor, std::string_view context) const {
  // A named local, so that the set behind the handle outlives the action.
  PropertySet inArgs(*host_, {{kOfxImageEffectPropContext, 1, Strings{std::string(context)}}});
  return action(kOfxImageEffectActionDescribeInContext, descriptor.handle(), inArgs.handle());
}

OfxStatus Plugin::createInstance(Effect& instance) const {
  return action(kOfxActionCreateInstance, instance.handle());
}

OfxStatus Plugin::destroyInstance(Effect& instance) const {
  return action(kOfxActionDestroyInstance, instance.handle());
}

OfxStatus Plugin::instanceChanged(Effect& instance, std::string_view reason, std::string_view name,
                                  OfxTime time) const {
  // The type is fixed to parameter, so a clip change can't be reported this way.
  PropertySet inArgs(*host_, {
                                 {kOfxPropType, 1, Strings{kOfxTypeParameter}},
                                 {kOfxPropName, 1, Strings{std::string(name)}},
                                 {kOfxPropChangeReason, 1, Strings{std::string(reason)}},
                                 {kOfxPropTime, 1, Doubles{time}},
                                 {kOfxImageEffectPropRenderScale, 2, Doubles{1, 1}},
                             });
  return action(kOfxActionInstanceChanged, instance.handle(), inArgs.handle());
}

}  // namespace tavrin::host
