#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

[[noreturn]] void cannotWrite(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("cannot write " + inQuotes(file) + ": " + reason);
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A hidden name in the target's folder, so that the rename stays on one file system.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  std::random_device random;
  const std::string name = "." + file.filename().string() + ".partial-" + std::to_string(random());
  return folderOf(file) / name;
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void release() { path_.clear(); }

 private:
  std::filesystem::path path_;
};

std::string lastSystemError(const char* fallback) { return errno != 0 ? std::strerror(errno) : fallback; }

}  // namespace

void requireOutputFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = folderOf(file);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    const bool exists = std::filesystem::exists(folder, error);
    cannotWrite(file, "folder " + inQuotes(folder) + (exists ? " is not a folder" : " does not exist"));
  }
  if (file.filename().empty()) cannotWrite(file, "no file name");
}

void replaceFile(const std::filesystem::path& file, std::span<const unsigned char> bytes) {
  requireOutputFolder(file);
  TemporaryFile temporary(temporaryBeside(file));
  {
    errno = 0;
    std::ofstream stream(temporary.path(), std::ios::binary | std::ios::trunc);
    if (!stream) cannotWrite(file, lastSystemError("cannot create it"));
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    stream.close();
    if (!stream) cannotWrite(file, lastSystemError("write error"));
  }
  std::error_code error;
  std::filesystem::rename(temporary.path(), file, error);
  if (error) cannotWrite(file, error.message());
  temporary.release();
}

}  // namespace tavrin::cli
