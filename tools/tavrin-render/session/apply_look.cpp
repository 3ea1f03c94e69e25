#include "session/apply_look.h"

#include <string>

#include "look/parameter_names.h"
#include "ofx_core.h"
#include "session/control_listing.h"
#include "session/control_values.h"
#include "session/plugin_failure.h"
#include "session/status_name.h"

namespace tavrin::cli {
namespace {

// One user edit of `param`, delivered as hosts do: inside begin and end of instance changes,
// which the plug-in may leave to the host, as it may a change it has no use for unless `handled`.
void userEdited(EffectInstance& instance, std::string_view param, bool handled) {
  host::Host& host = instance.plugin().host();
  const host::Plugin& plugin = instance.plugin().plugin();
  host::PropertySet reason(host, {{kOfxPropChangeReason, 1, host::Strings{kOfxChangeUserEdited}}});
  const OfxTime time = instance.params().time();
  const std::string step = "applying the look (instance changed for '" + std::string(param) + "')";
  requireSuccess(plugin.action(kOfxActionBeginInstanceChanged, instance.effect().handle(), reason.handle()), step, true);
  requireSuccess(plugin.instanceChanged(instance.effect(), kOfxChangeUserEdited, param, time), step, !handled);
  requireSuccess(plugin.action(kOfxActionEndInstanceChanged, instance.effect().handle(), reason.handle()), step, true);
}

}  // namespace

void applyLook(EffectInstance& instance, int index) {
  if (instance.params().find(names::applyLookButton) == nullptr) {
    throw PluginFailure("the plug-in has no '" + std::string(names::applyLookButton) + "' button to apply a look");
  }
  instance.params().at(names::lookControl).setValue(index);
  userEdited(instance, names::lookControl, false);
  userEdited(instance, names::applyLookButton, true);
}

void applyLook(EffectInstance& instance, const std::vector<ControlInfo>& controls, std::string_view look) {
  const ControlInfo& looks = lookControl(controls);
  applyLook(instance, optionIndex(looks, look, {"--look", "is not a look", "--list-looks"}));
}

}  // namespace tavrin::cli
