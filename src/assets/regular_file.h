#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#ifdef _WIN32
#include <fstream>
#endif

namespace tavrin {

// A file opened for reading only if it is a regular file. The name is opened without blocking
// (a FIFO with no writer, a device) and the kind of file is told from the open file itself, so
// nothing can swap the file between the check and the reads.
class RegularFile {
 public:
  enum class State {
    opened,      // a regular file, ready to read
    missing,     // the name could not be opened
    notRegular,  // a folder, FIFO, device or socket; never read
  };

  explicit RegularFile(const std::string& path);  // UTF-8
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  State state() const { return state_; }
  // The size in bytes when the file was opened.
  std::uint64_t size() const { return size_; }
  // Reads into bytes from the current position; fewer bytes than asked only at the end of the
  // file or on a read error.
  std::size_t read(std::span<unsigned char> bytes);

 private:
  State state_ = State::missing;
  std::uint64_t size_ = 0;
#ifdef _WIN32
  std::ifstream stream_;
#else
  int descriptor_ = -1;
#endif
};

}  // namespace tavrin
