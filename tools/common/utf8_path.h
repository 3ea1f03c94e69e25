#pragma once

// Paths from UTF-8 text and back, as the tools keep file names: on Windows a path holds UTF-16,
// and its narrow form is not UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin::tools {

inline std::filesystem::path utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace tavrin::tools
