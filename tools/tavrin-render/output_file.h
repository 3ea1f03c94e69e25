#pragma once

#include <filesystem>
#include <span>

namespace tavrin::cli {

// Throws UserError "cannot write '<file>': folder '<folder>' does not exist" (or is not a
// folder), so that a run can refuse before any work is done.
void requireOutputFolder(const std::filesystem::path& file);

// Writes the bytes to a temporary file beside the target, then renames it into place: the target
// is either the complete new file or untouched. Throws UserError "cannot write '<file>': ...".
void replaceFile(const std::filesystem::path& file, std::span<const unsigned char> bytes);

}  // namespace tavrin::cli
