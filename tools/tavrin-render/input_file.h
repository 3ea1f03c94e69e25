#pragma once

#include <filesystem>
#include <vector>

namespace tavrin::cli {

// The whole file. Throws UserError "cannot read '<file>': <reason>" when it is missing, a folder
// or unreadable.
std::vector<unsigned char> readFileBytes(const std::filesystem::path& file);

}  // namespace tavrin::cli
