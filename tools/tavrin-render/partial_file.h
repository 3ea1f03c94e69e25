#pragma once

#include <filesystem>

namespace tavrin::cli {

// Makes SIGINT and SIGTERM remove every PartialFile alive, then end the process with status
// 130 or 143. A signal the process was started with ignored stays ignored.
void removePartialFilesOnSignal();

// A hidden file being written: removed when this object goes without keep(), and by the
// signal handlers while it lives.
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

}  // namespace tavrin::cli
