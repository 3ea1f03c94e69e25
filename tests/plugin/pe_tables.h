#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tavrin::test {

// The names a 64-bit Windows module (PE32+) exports and the DLLs it imports, read from the file.
struct PeTables {
  std::set<std::string> exports;
  std::set<std::string> imports;
};

// Throws std::runtime_error when the file is not a well-formed PE32+ module.
PeTables readPeTables(const std::filesystem::path& module);

}  // namespace tavrin::test
