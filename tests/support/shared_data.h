#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace tavrin::test {

// A file of the shared data folder beside the repository: large public data sets that the
// repository does not carry.
inline std::filesystem::path sharedData(const std::string& name) {
  return std::filesystem::path(TAVRIN_SHARED_DATA) / name;
}

// The first of the named shared data files that is not there, for a test that needs them to
// skip with.
inline std::optional<std::filesystem::path> missingSharedData(
    std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!std::filesystem::is_regular_file(sharedData(name))) return sharedData(name);
  }
  return std::nullopt;
}

}  // namespace tavrin::test
