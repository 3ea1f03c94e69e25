/*
 * Answers questions about a name from the file it leads to, without reading any content. sameFile
 * compares two results of fileIdentity, which has one body for Windows and one for other systems;
 * notReplaceable needs just the file's type.
 */
#include "file_identity.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <system_error>

namespace tavrin::tools {

std::optional<std::string> notReplaceable(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  // A missing file has a status too, of type not_found, so a name yet to be made raises no
  // objection.
  if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return {};
  return std::filesystem::is_directory(status) ? "it is a folder" : "not a regular file";
}

#ifdef _WIN32

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& name) {
  // Backup semantics opens folders too; no access is asked beyond the file's attributes.
  const HANDLE handle = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  ::CloseHandle(handle);
  if (!known) return {};
  // The index comes in 32-bit halves, widened before the shift: high 1 and low 2 give 0x100000002.
  return FileIdentity{information.dwVolumeSerialNumber,
                      std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

#else

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return {};
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

#endif

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::optional<FileIdentity> first = fileIdentity(a);
  // The first must be present: two empty optionals compare equal, so two missing files would
  // otherwise count as the same.
  return first && first == fileIdentity(b);
}

}  // namespace tavrin::tools
