/*
 * Replaces a file by way of a temporary one beside it: replaceFile names it, a PartialFile takes
 * charge of removing it, the caller's function fills it, finish closes it, and a rename puts it in
 * place. Until that rename the target is untouched. Outside Windows, PartialFile also enters the
 * name in the slots table, from which the handlers set by removePartialFilesOnSignal delete it
 * when the process is interrupted; on Windows claim and release do nothing.
 */
#include "replace_file.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <linux/limits.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include "utf8_path.h"

namespace tavrin::tools {
namespace {

std::string systemReason(int error, const char* fallback) {
  return error != 0 ? std::strerror(error) : fallback;
}

// Flushes and closes, giving the system's reason for the first failure met, or nothing.
std::string finish(OpenFile stream) {
  // Cleared first, since the stream's error flag may stem from an earlier write; a stale errno
  // would then be reported as the reason.
  errno = 0;
  const bool flushed = std::fflush(stream.get()) == 0 && std::ferror(stream.get()) == 0;
  const int flushError = errno;
  errno = 0;
  const bool closed = std::fclose(stream.release()) == 0;
  if (!flushed) return systemReason(flushError, "write error");
  if (!closed) return systemReason(errno, "write error");
  return {};
}

#ifdef _WIN32

// A new file's descriptor, or -1 with errno set when it exists or cannot be made.
int openNew(const std::filesystem::path& path) {
  return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
std::FILE* streamOf(int fd) { return ::_fdopen(fd, "wb"); }
void closeDescriptor(int fd) { ::_close(fd); }

int claim(const std::filesystem::path&) { return -1; }
void release(int) {}

#else

int openNew(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}
std::FILE* streamOf(int fd) { return ::fdopen(fd, "wb"); }
void closeDescriptor(int fd) { ::close(fd); }

// The names the signal handlers remove, in storage a handler may read: a fixed table, each entry
// published by its flag only once its name is complete.
struct Slot {
  std::atomic<bool> used{false};
  std::array<char, PATH_MAX> path{};
};
static_assert(std::atomic<bool>::is_always_lock_free);

std::array<Slot, 4> slots;

int claim(const std::filesystem::path& path) {
  const std::string& name = path.native();
  // The terminating null needs a byte too, so the longest name that fits has PATH_MAX - 1 bytes.
  if (name.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].used.load()) continue;
    std::memcpy(slots[i].path.data(), name.c_str(), name.size() + 1);
    slots[i].used.store(true);
    return static_cast<int>(i);
  }
  // With four names already held, the file goes without a slot: the destructor still removes it, a
  // signal does not.
  return -1;
}

void release(int slot) {
  if (slot >= 0) slots[static_cast<std::size_t>(slot)].used.store(false);
}

// Calls only unlink and _exit, which a signal handler may use. The status follows the shell's
// convention: SIGINT, 2, gives 130.
extern "C" void removeAndExit(int signal) {
  for (Slot& slot : slots) {
    if (slot.used.load()) ::unlink(slot.path.data());
  }
  ::_exit(128 + signal);
}

void handle(int signal) {
  struct sigaction current {};
  // A signal the process was started to ignore, as under nohup, stays ignored.
  if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = removeAndExit;
  sigemptyset(&action.sa_mask);
  // Each signal is held back while the other's handler runs, so the removal is not interrupted
  // halfway.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  ::sigaction(signal, &action, nullptr);
}

#endif

}  // namespace

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// For out.exr this gives a name like .out.exr.partial-123 in the same folder, so the later rename
// need not cross file systems.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  std::random_device random;
  const std::string name = "." + utf8Text(file.filename()) + ".partial-" + std::to_string(random());
  return folderOf(file) / utf8Path(name);
}

OpenFile createFile(const std::filesystem::path& path) {
  const int fd = openNew(path);
  if (fd < 0) return nullptr;
  OpenFile stream(streamOf(fd));
  if (!stream) {
    // Closing may change errno, and the caller reports the reason fdopen failed.
    const int error = errno;
    closeDescriptor(fd);
    errno = error;
  }
  return stream;
}

PartialFile::PartialFile(std::filesystem::path path)
    : path_(std::move(path)), slot_(claim(path_)) {}

PartialFile::~PartialFile() {
  if (!path_.empty()) {
    // Removed before the slot is released, so a signal in between still finds the name.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  release(slot_);
}

void PartialFile::keep() {
  release(std::exchange(slot_, -1));
  path_.clear();
}

#ifndef _WIN32
void removePartialFilesOnSignal() {
  handle(SIGINT);
  handle(SIGTERM);
}
#endif

void replaceFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& write) {
  // Declared before the stream, so that if an exception leaves this function the stream is closed
  // before the file is removed.
  PartialFile temporary(temporaryBeside(file));
  errno = 0;
  OpenFile stream = createFile(temporary.path());
  if (!stream) throw ReplaceFailure(ReplaceStep::Create, systemReason(errno, "cannot create it"));
  std::string failure;
  try {
    write(stream.get());
  } catch (const std::runtime_error& error) {
    // Held back until the stream is closed, so that a system error, which says more, is reported
    // in its place.
    failure = error.what();
  }
  const int writeError = std::ferror(stream.get()) != 0 ? errno : 0;
  const std::string closing = finish(std::move(stream));
  if (writeError != 0) throw ReplaceFailure(ReplaceStep::Write, std::strerror(writeError));
  if (!closing.empty()) throw ReplaceFailure(ReplaceStep::Write, closing);
  if (!failure.empty()) throw ReplaceFailure(ReplaceStep::Write, failure);
  std::error_code error;
  std::filesystem::rename(temporary.path(), file, error);
  if (error) throw ReplaceFailure(ReplaceStep::Rename, error.message());
  // From here the temporary name no longer exists, and the destructor has nothing to remove.
  temporary.keep();
}

void writeBytes(std::FILE* stream, const void* bytes, std::size_t count) {
  if (std::fwrite(bytes, 1, count, stream) != count) throw std::runtime_error("write error");
}

}  // namespace tavrin::tools
