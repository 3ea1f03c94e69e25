#include "plugin_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tavrin::host {
namespace {

std::string lastError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

}  // namespace

void PluginLibrary::Closer::operator()(void* module) const { dlclose(module); }

std::filesystem::path PluginLibrary::modulePath(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) {
    return path;
  }
  // "Name.ofx.bundle" holds "Contents/Linux-x86-64/Name.ofx".
  std::filesystem::path folder = path;
  if (!folder.has_filename()) {
    folder = folder.parent_path();
  }
  return folder / "Contents" / "Linux-x86-64" / folder.stem();
}

PluginLibrary::PluginLibrary(const std::filesystem::path& path) : path_(modulePath(path)) {
  // Closing never unmaps the module, as with hosts that keep plug-ins until they exit, so that
  // sessions of one process share the module's state as a host's instances do. Unloading for
  // real is tested on its own (tests/unload).
  module_.reset(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!module_) {
    throw std::runtime_error("cannot open " + path_.string() + ": " + lastError());
  }
  // POSIX guarantees that a function's address survives the round trip through void*.
  getNumberOfPlugins_ = reinterpret_cast<OfxGetNumberOfPluginsFunction>(
      dlsym(module_.get(), "OfxGetNumberOfPlugins"));
  getPlugin_ = reinterpret_cast<OfxGetPluginFunction>(dlsym(module_.get(), "OfxGetPlugin"));
  if (getNumberOfPlugins_ == nullptr || getPlugin_ == nullptr) {
    throw std::runtime_error(path_.string() + " is not an OpenFX plug-in: " + lastError());
  }
}

int PluginLibrary::count() const { return getNumberOfPlugins_(); }

OfxPlugin* PluginLibrary::plugin(int index) const { return getPlugin_(index); }

}  // namespace tavrin::host
