#pragma once

#include <filesystem>
#include <string>

namespace tavrin {

// File names arrive as UTF-8; on Windows the path needs them as wide characters.
inline std::filesystem::path utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace tavrin
