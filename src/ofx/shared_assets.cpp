#include "ofx/shared_assets.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "ofx/errors.h"
#include "ofx/module.h"

namespace tavrin::ofx {
namespace {

// The folder TAVRIN_MAPS names, in UTF-8; empty when it is unset or empty. On Windows the
// variable is read in UTF-16, as the system holds it.
std::string finerMapsFolder() {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(L"TAVRIN_MAPS");
  if (value == nullptr) return {};
  const std::u8string utf8 = std::filesystem::path(value).u8string();
  return {utf8.begin(), utf8.end()};
#else
  const char* value = std::getenv("TAVRIN_MAPS");
  return value != nullptr ? value : "";
#endif
}

}  // namespace

std::shared_ptr<const Assets> assets() {
  // The cache never owns the maps: they live as long as their last holder.
  static std::mutex mutex;
  static std::weak_ptr<const Assets> cached;

  const std::lock_guard lock(mutex);
  if (std::shared_ptr<const Assets> held = cached.lock()) {
    return held;
  }
  std::shared_ptr<const Assets> loaded =
      loadAssets(MapFolders{resourcesFolder(), finerMapsFolder()});
  if (!loaded) {
    throw Error(kOfxStatFailed);
  }
  cached = loaded;
  return loaded;
}

}  // namespace tavrin::ofx
