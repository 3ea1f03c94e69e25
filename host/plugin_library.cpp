#include "plugin_library.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <stdexcept>
#include <string>

namespace tavrin::host {
namespace {

std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

#if defined(_WIN32)
constexpr const char* kPlatformFolder = "Win64";

// The system's text for the last error, in UTF-8.
std::string lastError() {
  const DWORD code = GetLastError();
  std::wstring text(512, L'\0');
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     text.data(), static_cast<DWORD>(text.size()), nullptr);
  text.resize(length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  if (text.empty()) return "system error " + std::to_string(code);
  return utf8(std::filesystem::path(text));
}

// Opens the module (its own folder searched first for what it needs) and pins it, so that
// closing never unloads it.
void* openModule(const std::filesystem::path& path) {
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return nullptr;
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(module), &pinned);
  return module;
}

void closeModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

// Windows hands out exports as FARPROC, a function pointer of no particular type.
template <class Function>
Function symbol(void* module, const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(module), name)));
}
#else
constexpr const char* kPlatformFolder = "Linux-x86-64";

std::string lastError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

// RTLD_NODELETE: closing never unmaps the module.
void* openModule(const std::filesystem::path& path) {
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

void closeModule(void* module) { dlclose(module); }

// POSIX guarantees that a function's address survives the round trip through void*.
template <class Function>
Function symbol(void* module, const char* name) {
  return reinterpret_cast<Function>(dlsym(module, name));
}
#endif

}  // namespace

void PluginLibrary::Closer::operator()(void* module) const { closeModule(module); }

std::filesystem::path PluginLibrary::modulePath(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) {
    return path;
  }
  // "Name.ofx.bundle" holds "Contents/<platform>/Name.ofx".
  std::filesystem::path folder = path;
  if (!folder.has_filename()) {
    folder = folder.parent_path();
  }
  return folder / "Contents" / kPlatformFolder / folder.stem();
}

PluginLibrary::PluginLibrary(const std::filesystem::path& path) : path_(modulePath(path)) {
  // Closing never unloads the module, as with hosts that keep plug-ins until they exit, so that
  // sessions of one process share the module's state as a host's instances do. Unloading for
  // real is tested on its own (tests/unload).
  module_.reset(openModule(path_));
  if (!module_) {
    throw std::runtime_error("cannot open " + utf8(path_) + ": " + lastError());
  }
  getNumberOfPlugins_ =
      symbol<OfxGetNumberOfPluginsFunction>(module_.get(), "OfxGetNumberOfPlugins");
  getPlugin_ = symbol<OfxGetPluginFunction>(module_.get(), "OfxGetPlugin");
  if (getNumberOfPlugins_ == nullptr || getPlugin_ == nullptr) {
    throw std::runtime_error(utf8(path_) + " is not an OpenFX plug-in: " + lastError());
  }
}

int PluginLibrary::count() const { return getNumberOfPlugins_(); }

OfxPlugin* PluginLibrary::plugin(int index) const { return getPlugin_(index); }

}  // namespace tavrin::host
