#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "assets/assets.h"
#include "assets/elevation.h"
#include "assets/regular_file.h"
#include "assets/utf8_path.h"

namespace tavrin {
namespace {

constexpr std::array<const char*, 2> kAlbedoNames = {"moon-albedo.png", "moon-albedo.jpg"};
constexpr const char* kElevationName = "moon-height.bin";

// The UTF-8 path of name in folder, with the platform's separator.
std::string inFolder(const std::string& folder, const char* name) {
  const std::u8string path = (utf8Path(folder) / name).u8string();
  return {path.begin(), path.end()};
}

// Whether anything answers to the name: a file, or a folder or device that reading refuses.
bool present(const std::string& path) {
  return RegularFile(path).state() != RegularFile::State::missing;
}

// The albedo map's path in folder: the first name present, or nothing.
std::optional<std::string> albedoIn(const std::string& folder) {
  for (const char* name : kAlbedoNames) {
    if (std::string path = inFolder(folder, name); present(path)) return path;
  }
  return std::nullopt;
}

std::optional<std::string> elevationIn(const std::string& folder) {
  if (std::string path = inFolder(folder, kElevationName); present(path)) return path;
  return std::nullopt;
}

// Refuses a finer folder that cannot be meant: a relative path (which would depend on the
// host's working folder), a name that is not a folder, a folder without maps.
void checkFinerFolder(const std::string& folder, bool holdsMaps) {
  const std::filesystem::path path = utf8Path(folder);
  std::error_code error;
  if (!path.is_absolute()) {
    throw std::runtime_error("TAVRIN_MAPS is not an absolute path: " + folder);
  }
  if (!std::filesystem::is_directory(path, error)) {
    throw std::runtime_error("TAVRIN_MAPS names no folder: " + folder);
  }
  if (!holdsMaps) {
    throw std::runtime_error("TAVRIN_MAPS holds no moon-albedo.png, moon-albedo.jpg or " +
                             std::string(kElevationName) + ": " + folder);
  }
}

// read(path), its failure told with the path.
template <class Read>
auto naming(const std::string& path, Read read) {
  try {
    return read(path);
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(path + ": " + failure.what());
  }
}

}  // namespace

std::shared_ptr<const Assets> loadAssets(const MapFolders& folders) {
  std::optional<std::string> finerAlbedo;
  std::optional<std::string> finerElevation;
  if (!folders.finer.empty()) {
    finerAlbedo = albedoIn(folders.finer);
    finerElevation = elevationIn(folders.finer);
    checkFinerFolder(folders.finer, finerAlbedo || finerElevation);
  }

  auto assets = std::make_shared<Assets>();
  // Without either name, the missing JPEG fails as a damaged one does.
  assets->albedo = finerAlbedo
                       ? naming(*finerAlbedo, readColor)
                       : readColor(albedoIn(folders.resources)
                                       .value_or(inFolder(folders.resources, kAlbedoNames.back())));
  assets->albedo.buildMips();
  std::optional<Map> elevation = finerElevation
                                     ? naming(*finerElevation, readElevation)
                                     : readElevation(inFolder(folders.resources, kElevationName));
  if (elevation) {
    assets->elevation = std::move(*elevation);
    assets->hasElevation = true;
  }
  return assets;
}

const HorizonMap& Assets::horizons() const {
  std::call_once(horizonsBuilt_, [this] { horizons_ = buildHorizons(*this); });
  return horizons_;
}

std::shared_ptr<const Assets> loadAssets(const std::string& resources) {
  return loadAssets(MapFolders{resources, {}});
}

}  // namespace tavrin
