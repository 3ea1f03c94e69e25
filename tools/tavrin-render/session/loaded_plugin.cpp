/*
 * Takes a plug-in from a file to a descriptor for one context. The constructor opens the library,
 * picks its first plug-in record, runs load, describes the plug-in and then describes it in the
 * context, with a PluginFailure for a step that fails. Members are built in declaration order and
 * destroyed in reverse, so unload runs while the library is still open.
 */
#include "session/loaded_plugin.h"

#include <stdexcept>
#include <string>

#include "in_quotes.h"
#include "ofx_image_effect.h"
#include "session/plugin_failure.h"
#include "session/status_name.h"

namespace tavrin::cli {
namespace {

const char* ofxContext(Context context) {
  switch (context) {
    case Context::Generator: return kOfxImageEffectContextGenerator;
    case Context::Filter: return kOfxImageEffectContextFilter;
    case Context::General: return kOfxImageEffectContextGeneral;
  }
  return kOfxImageEffectContextGenerator;
}

host::PluginLibrary openLibrary(const std::filesystem::path& plugin) {
  try {
    return host::PluginLibrary(plugin);
  } catch (const std::runtime_error& error) {
    throw PluginFailure(std::string("cannot load the plug-in: ") + error.what());
  }
}

OfxPlugin& firstPlugin(const host::PluginLibrary& library) {
  OfxPlugin* record = library.count() > 0 ? library.plugin(0) : nullptr;
  if (record == nullptr) throw PluginFailure("cannot load the plug-in: " + inQuotes(library.path()) + " holds none");
  return *record;
}

}  // namespace

LoadedPlugin::Load::Load(const host::Plugin& plugin) : plugin_(&plugin) {
  // A throw here leaves the Load object unconstructed, so its destructor does not run and no
  // unload follows a failed load.
  requireSuccess(plugin.load(), "the plug-in's load action");
}

LoadedPlugin::Load::~Load() { plugin_->unload(); }

LoadedPlugin::LoadedPlugin(const std::filesystem::path& plugin, Context context)
    : context_(ofxContext(context)),
      library_(openLibrary(plugin)),
      plugin_(host_, firstPlugin(library_)),
      load_(plugin_),
      described_(host_) {
  // If describing throws, load_ is already complete, so unwinding the members still unloads the
  // plug-in.
  requireSuccess(plugin_.describe(described_), "describing the plug-in");
  descriptor_ = std::make_unique<host::Effect>(host_, described_);
  requireSuccess(plugin_.describeInContext(*descriptor_, context_),
                 std::string("describing the plug-in in the ") + std::string(contextName(context)) + " context");
}

}  // namespace tavrin::cli
