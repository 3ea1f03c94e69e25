/*
 * Puts the fuzzer's bytes into a real file, for readers that take a path. writeInput asks
 * scratchFolder for the folder, which the first call creates and later calls reuse, so an input of
 * the same name overwrites the last one and files do not pile up over a long run.
 */
#include "fuzz_input.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tavrin::fuzz {
namespace {

std::filesystem::path baseFolder() {
  std::error_code error;
  // With an error_code, a missing /dev/shm answers false instead of throwing.
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

class ScratchFolder {
 public:
  ScratchFolder() {
    // The process id in the name lets a script remove what a crashed run left behind.
    std::string pattern =
        (baseFolder() / ("tavrin-fuzz-" + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside pattern itself, so path_ may be taken only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch folder in " + baseFolder().string());
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& scratchFolder() {
  static const ScratchFolder folder;
  return folder.path();
}

std::filesystem::path writeInput(std::string_view name, Input bytes) {
  std::filesystem::path path = scratchFolder() / name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a late write failure shows in the check below.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace tavrin::fuzz
