/*
 * Writes output files so that the target name changes only by a rename of a finished temporary
 * file beside it. The require functions serve as checks before any work: one looks at the folder
 * and the name, the other proves writability by creating a probe file. Each temporary name is held
 * by a PartialFile, whose destructor removes it unless keep() was called. Bad names end in
 * UserError, failed writes in IoFailure.
 */
#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "in_quotes.h"
#include "io_failure.h"
#include "partial_file.h"
#include "regular_file.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

[[noreturn]] void cannotWrite(const std::filesystem::path& file, const std::string& reason) {
  throw IoFailure("cannot write " + inQuotes(file) + ": " + reason);
}

// An errno of 0 takes the fallback, since strerror(0) would describe a success.
std::string systemReason(int error, const char* fallback) { return error != 0 ? std::strerror(error) : fallback; }

// A hidden name in the target's folder, so that the rename stays on one file system.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  // The random suffix keeps runs writing the same target from sharing a temporary name.
  std::random_device random;
  const std::string name = "." + file.filename().string() + ".partial-" + std::to_string(random());
  return folderOf(file) / name;
}

// A new file of that name, for writing; null with errno set when it cannot be made.
OpenFile createFile(const std::filesystem::path& path) {
  // O_EXCL makes an existing name fail instead of truncating it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  OpenFile stream(::fdopen(fd, "wb"));
  if (!stream) {
    // close() may overwrite errno, and the caller reports it.
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return stream;
}

// Flushes and closes, giving the system's reason for the first failure met, or nothing.
std::string finish(OpenFile stream) {
  errno = 0;
  // The error flag is sticky, so this also catches an earlier failed write that the last flush
  // does not repeat.
  const bool flushed = std::fflush(stream.get()) == 0 && std::ferror(stream.get()) == 0;
  const int flushError = errno;
  errno = 0;
  // fclose frees the stream even when it fails, so ownership is given up first.
  const bool closed = std::fclose(stream.release()) == 0;
  if (!flushed) return systemReason(flushError, "write error");
  if (!closed) return systemReason(errno, "write error");
  return {};
}

}  // namespace

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

void requireOutputFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = folderOf(file);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    const bool exists = std::filesystem::exists(folder, error);
    throw UserError("cannot write " + inQuotes(file) + ": folder " + inQuotes(folder) +
                    (exists ? " is not a folder" : " does not exist"));
  }
  // A name such as "renders/" passes the folder check but leaves nothing to create.
  if (file.filename().empty()) throw UserError("cannot write " + inQuotes(file) + ": no file name");
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw UserError("cannot write " + inQuotes(file) + ": " +
                    (std::filesystem::is_directory(status) ? "it is a folder" : "not a regular file"));
  }
}

void requireWritableFolder(const std::filesystem::path& file) {
  // Declared before the stream, so the stream is closed before the name is removed.
  PartialFile probe(temporaryBeside(file));
  errno = 0;
  OpenFile stream = createFile(probe.path());
  if (!stream) {
    cannotWrite(file, "folder " + inQuotes(folderOf(file)) + " is not writable (" +
                          systemReason(errno, "cannot create a file") + ")");
  }
}

void replaceFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& write) {
  requireOutputFolder(file);
  PartialFile temporary(temporaryBeside(file));
  errno = 0;
  OpenFile stream = createFile(temporary.path());
  if (!stream) cannotWrite(file, systemReason(errno, "cannot create it"));
  std::string failure;
  try {
    write(stream.get());
  } catch (const std::runtime_error& error) {
    failure = error.what();
  }
  // A failed write to the disk explains an encoder's failure better than the encoder does.
  const int writeError = std::ferror(stream.get()) != 0 ? errno : 0;
  // Closing comes before the rename, so a late write error still leaves the target untouched.
  const std::string closing = finish(std::move(stream));
  if (writeError != 0) cannotWrite(file, std::strerror(writeError));
  if (!closing.empty()) cannotWrite(file, closing);
  if (!failure.empty()) cannotWrite(file, failure);
  std::error_code error;
  std::filesystem::rename(temporary.path(), file, error);
  if (error) cannotWrite(file, error.message());
  // Only after the rename succeeds; every earlier exit lets the destructor remove the temporary
  // file.
  temporary.keep();
}

}  // namespace tavrin::cli
