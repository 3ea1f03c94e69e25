#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin::cli {

// A user's word or file name as messages show it: in single quotes, as given.
inline std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }
inline std::string inQuotes(const std::string& text) { return inQuotes(std::string_view(text)); }
inline std::string inQuotes(const std::filesystem::path& file) { return inQuotes(std::string_view(file.native())); }

}  // namespace tavrin::cli
