#pragma once

#include <filesystem>
#include <memory>

#include "effect.h"
#include "host.h"
#include "options.h"
#include "plugin.h"
#include "plugin_library.h"

namespace tavrin::cli {

// The plug-in of a bundle opened, given the host, loaded, described, and described in one
// context: what a host holds before it makes an instance. Unloaded when destroyed.
class LoadedPlugin {
 public:
  // Throws PluginFailure when the module cannot be opened or an action fails.
  LoadedPlugin(const std::filesystem::path& plugin, Context context);
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  host::Host& host() { return host_; }
  const host::Plugin& plugin() const { return plugin_; }
  const OfxPlugin& record() const { return plugin_.record(); }
  // The descriptor as described in the context: its clips and parameters.
  const host::Effect& descriptor() const { return *descriptor_; }
  const char* context() const { return context_; }

 private:
  // Keeps the plug-in loaded from construction to destruction.
  class Load {
   public:
    explicit Load(const host::Plugin& plugin);
    ~Load();
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

   private:
    const host::Plugin* plugin_;
  };

  const char* context_;
  host::Host host_;
  host::PluginLibrary library_;
  host::Plugin plugin_;
  Load load_;
  host::Effect described_;
  std::unique_ptr<host::Effect> descriptor_;  // made once describe has run
};

}  // namespace tavrin::cli
