#include <memory>
#include <string>
#include <utility>

#include "assets/assets.h"
#include "assets/elevation.h"

namespace tavrin {

std::shared_ptr<const Assets> loadAssets(const std::string& folder) {
  auto assets = std::make_shared<Assets>();
  assets->albedo = readColor(folder + "/moon-albedo.jpg");
  assets->albedo.buildMips();
  if (std::optional<Map> elevation = readElevation(folder + "/moon-height.bin")) {
    assets->elevation = std::move(*elevation);
    assets->hasElevation = true;
  }
  assets->horizons = buildHorizons(*assets);
  return assets;
}

}  // namespace tavrin
