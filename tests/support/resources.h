#pragma once

#include <filesystem>
#include <string>

namespace tavrin::test {

// A data file the repository ships in resources/: the albedo map, the LOLA elevation model.
inline std::filesystem::path resource(const std::string& name) {
  return std::filesystem::path(TAVRIN_SOURCE_DIR) / "resources" / name;
}

}  // namespace tavrin::test
