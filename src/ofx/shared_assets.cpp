#include "ofx/shared_assets.h"

#include <mutex>

#include "ofx/errors.h"
#include "ofx/module.h"

namespace tavrin::ofx {

std::shared_ptr<const Assets> assets() {
  // The cache never owns the maps: they live as long as their last holder.
  static std::mutex mutex;
  static std::weak_ptr<const Assets> cached;

  const std::lock_guard lock(mutex);
  if (std::shared_ptr<const Assets> held = cached.lock()) {
    return held;
  }
  std::shared_ptr<const Assets> loaded = loadAssets(resourcesFolder());
  if (!loaded) {
    throw Error(kOfxStatFailed);
  }
  cached = loaded;
  return loaded;
}

}  // namespace tavrin::ofx
