#pragma once

#include "effect.h"
#include "session/loaded_plugin.h"

namespace tavrin::cli {

// An instance of the described effect, created by the plug-in and destroyed with this.
class EffectInstance {
 public:
  // Throws PluginFailure when the plug-in refuses to create it.
  explicit EffectInstance(LoadedPlugin& plugin);
  ~EffectInstance();
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  LoadedPlugin& plugin() const { return *plugin_; }
  host::Effect& effect() { return effect_; }
  host::ParamSet& params() { return effect_.params(); }

 private:
  LoadedPlugin* plugin_;
  host::Effect effect_;
};

}  // namespace tavrin::cli
