/*
 * Has the plug-in create its instance on an effect the host holds, and destroy it while that
 * effect still exists.
 */
#include "session/effect_instance.h"

#include "session/status_name.h"

namespace tavrin::cli {

EffectInstance::EffectInstance(LoadedPlugin& plugin)
    : plugin_(&plugin), effect_(plugin.host(), plugin.descriptor(), plugin.context()) {
  // If this throws, the destructor does not run, so no destroy call follows a refused creation.
  requireSuccess(plugin.plugin().createInstance(effect_), "creating an instance", plugin.host().messages(),
                 effect_.handle());
}

EffectInstance::~EffectInstance() { plugin_->plugin().destroyInstance(effect_); }

}  // namespace tavrin::cli
