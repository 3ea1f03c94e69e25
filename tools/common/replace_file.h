#pragma once

// Replacing a file whole: the new content is written to a hidden file beside it, which is renamed
// over it once complete, so that the file is either the old one or the complete new one.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace tavrin::tools {

struct CloseFile {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, CloseFile>;

// The folder a file name is in ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& file);

// A new hidden name in the file's folder, so that a rename onto the file stays on one file system.
std::filesystem::path temporaryBeside(const std::filesystem::path& file);

// A new file of that name for writing (never one already there); null with errno set when it
// cannot be made.
OpenFile createFile(const std::filesystem::path& path);

// A hidden file being written: removed when this object goes without keep(), and, where signals
// are caught (removePartialFilesOnSignal), by the signal handlers while it lives.
class PartialFile {
 public:
  explicit PartialFile(std::filesystem::path path);
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The file was renamed into place: leave the name alone.
  void keep();

 private:
  std::filesystem::path path_;
  int slot_;
};

#ifndef _WIN32
// Makes SIGINT and SIGTERM remove every PartialFile alive, then end the process with status
// 130 or 143. A signal the process was started with ignored stays ignored.
void removePartialFilesOnSignal();
#endif

// The step of replaceFile that failed.
enum class ReplaceStep { Create, Write, Rename };

// Why replaceFile failed: the system's reason (or the writer's own), without the file's name,
// which the caller words its message around.
class ReplaceFailure : public std::runtime_error {
 public:
  ReplaceFailure(ReplaceStep step, const std::string& reason)
      : std::runtime_error(reason), step_(step) {}
  ReplaceStep step() const { return step_; }

 private:
  ReplaceStep step_;
};

// Has `write` fill a temporary file beside `file`, then renames it into place: the file is
// either the complete new one or untouched, and no temporary file stays behind. `write` reports
// its own failures by throwing std::runtime_error; a failed write to the disk is reported in
// their place, as it explains them better. Throws ReplaceFailure.
void replaceFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& write);

// Writes `count` bytes to `stream` for a writer of replaceFile: throws std::runtime_error
// "write error" when the stream takes fewer.
void writeBytes(std::FILE* stream, const void* bytes, std::size_t count);

}  // namespace tavrin::tools
