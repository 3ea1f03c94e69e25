/*
 * Writes the bytes to a randomly named sibling and renames it over the target once it is complete.
 * A guard object owns the sibling and deletes it on every way out, exceptions included, until
 * keep() is called.
 */
#include "replace_file.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace tavrin::elevation {
namespace {

std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
  std::random_device random;
  std::filesystem::path temporary = path;
  // += extends the file name instead of adding a folder level, so both names share a folder and
  // the rename need not cross file systems.
  temporary += ".partial-" + std::to_string(random());
  return temporary;
}

// Removes the temporary file unless it has been renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!kept_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

}  // namespace

void replaceFile(const std::filesystem::path& path, std::span<const unsigned char> bytes) {
  TemporaryFile temporary(temporaryBeside(path));
  {
    std::ofstream file(temporary.path(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so an error such as a full disk can still surface here; the test
    // has to come after it.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
  }
  std::error_code error;
  std::filesystem::rename(temporary.path(), path, error);
  if (error) throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
  // Only now does the temporary name no longer exist, so the guard has nothing left to remove.
  temporary.keep();
}

}  // namespace tavrin::elevation
