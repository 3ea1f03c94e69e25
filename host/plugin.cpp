#include "plugin.h"

#include <string>

#include "ofx_image_effect.h"

namespace tavrin::host {

Plugin::Plugin(Host& host, OfxPlugin& record) : host_(&host), record_(&record) {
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
  PropertySet inArgs(*host_, {{kOfxImageEffectPropContext, 1, Strings{std::string(context)}}});
  return action(kOfxImageEffectActionDescribeInContext, descriptor.handle(), inArgs.handle());
}

OfxStatus Plugin::createInstance(Effect& instance) const {
  return action(kOfxActionCreateInstance, instance.handle());
}

OfxStatus Plugin::destroyInstance(Effect& instance) const {
  return action(kOfxActionDestroyInstance, instance.handle());
}

}  // namespace tavrin::host
