/*
 * Opens an input file for reading after checking that it is a regular file of acceptable size. The
 * checks run on the open descriptor, not on the name, so they hold for the very file that is read.
 * A guard closes the descriptor on each failure until the stream takes it over.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

[[noreturn]] void cannotRead(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("cannot read " + inQuotes(file) + ": " + reason);
}

// A descriptor closed unless handed on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string reasonOf(const struct stat& status) {
  // Folders are tested first, since they would also fail the regular-file test and get the vaguer
  // message.
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (static_cast<std::uint64_t>(status.st_size) > kMaxInputBytes) return "larger than 4 GiB";
  return {};
}

}  // namespace

OpenFile openRegularFile(const std::filesystem::path& file) {
  // Without O_NONBLOCK, opening a named pipe that has no writer would hang before its type could
  // be checked.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) cannotRead(file, errno == ENOENT ? "no such file" : std::strerror(errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) cannotRead(file, std::strerror(errno));
  if (const std::string reason = reasonOf(status); !reason.empty()) cannotRead(file, reason);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  OpenFile stream(::fdopen(fd.get(), "rb"));
  if (!stream) cannotRead(file, std::strerror(errno));
  // The stream now owns the descriptor, so the guard must let go or it would be closed twice.
  fd.release();
  return stream;
}

}  // namespace tavrin::cli
