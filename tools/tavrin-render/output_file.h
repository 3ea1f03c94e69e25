#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>

namespace tavrin::cli {

// The folder a file name is in ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& file);

// Throws UserError "cannot write '<file>': folder '<folder>' does not exist" (or is not a
// folder), or "... is not a regular file" when something other than a file (a folder, a
// device) has the name, so that a run can refuse before any work is done.
void requireOutputFolder(const std::filesystem::path& file);

// Creates and removes a hidden file beside `file`: throws IoFailure "cannot write '<file>':
// folder '<folder>' is not writable (<system reason>)" when that fails (a read-only disk, no
// permission).
void requireWritableFolder(const std::filesystem::path& file);

// Has `write` fill a temporary file beside the target, then renames it into place: the target
// is either the complete new file or untouched, and no temporary file stays behind, not even
// when SIGINT or SIGTERM ends the run (see removePartialFilesOnSignal). `write` reports its own
// failures by throwing std::runtime_error. Throws UserError as requireOutputFolder does, and
// IoFailure "cannot write '<file>': <reason>" when creating, writing or renaming fails.
void replaceFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& write);

}  // namespace tavrin::cli
