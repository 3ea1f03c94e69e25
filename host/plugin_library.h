#pragma once

#include <filesystem>
#include <memory>

#include "ofx_core.h"

namespace tavrin::host {

// A plug-in binary opened with dlopen (LoadLibraryExW on Windows), as a host opens it. The
// module stays in the process after destruction: opening the same file again gives the same
// module and its globals; open a copy of the file elsewhere to get a fresh one.
class PluginLibrary {
 public:
  // `path` is a bundle folder ("Name.ofx.bundle") or the module file itself. Throws
  // std::runtime_error when the file cannot be opened or lacks either export.
  explicit PluginLibrary(const std::filesystem::path& path);

  // The module file of a bundle folder (its Linux-x86-64 or Win64 binary); any other path as it is.
  static std::filesystem::path modulePath(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }
  int count() const;
  // OfxGetPlugin(index), null included.
  OfxPlugin* plugin(int index) const;

 private:
  struct Closer {
    void operator()(void* module) const;
  };

  std::filesystem::path path_;
  std::unique_ptr<void, Closer> module_;
  OfxGetNumberOfPluginsFunction getNumberOfPlugins_ = nullptr;
  OfxGetPluginFunction getPlugin_ = nullptr;
};

}  // namespace tavrin::host
