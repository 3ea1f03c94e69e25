/*
 * Derives the bundle's resources folder from the path of the loaded module.
 */
#include "ofx/module.h"

namespace tavrin::ofx {

void moduleAnchor() {}

std::string resourcesFolder() {
  // Bundle/Contents/<platform>/Tavrin.ofx -> Bundle/Contents/Resources
  const std::filesystem::path folder = moduleFile().parent_path().parent_path() / "Resources";
  // char8_t text does not convert to std::string, so its code units are copied one by one.
  const std::u8string utf8 = folder.u8string();
  return {utf8.begin(), utf8.end()};
}

}  // namespace tavrin::ofx
