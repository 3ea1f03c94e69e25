// Regular files through POSIX descriptors.
#ifndef _WIN32

#include "assets/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavrin {

// O_CLOEXEC keeps the descriptor out of programs the host process executes, and O_NOCTTY stops a
// terminal's name from becoming its controlling terminal.
RegularFile::RegularFile(const std::string& path)
    : descriptor_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
  if (descriptor_ < 0) return;
  struct stat status {};
  // The descriptor stays open on this path and the destructor closes it; ruling out a negative
  // size keeps the unsigned cast below from wrapping.
  if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
    state_ = State::notRegular;
    return;
  }
  state_ = State::opened;
  size_ = static_cast<std::uint64_t>(status.st_size);
}

RegularFile::~RegularFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t RegularFile::read(std::span<unsigned char> bytes) {
  if (state_ != State::opened) return 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::read(descriptor_, bytes.data() + done, bytes.size() - done);
    // A signal before any byte arrives is retried; zero means end of file.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += static_cast<std::size_t>(count);
  }
  return done;
}

}  // namespace tavrin

#endif  // _WIN32
