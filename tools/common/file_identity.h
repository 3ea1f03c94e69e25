#pragma once

// What a name a tool writes to stands for: whether a file may be replaced there, and which file
// it is, so that a tool can refuse to write over one of its own inputs.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tavrin::tools {

// Why nothing may be written in place of what has the name, after links: "it is a folder" or
// "not a regular file" (a FIFO, a device, a socket); nothing for a regular file or no file.
std::optional<std::string> notReplaceable(const std::filesystem::path& file);

// A file as the system knows it, whatever names (links) it has: its device and inode, or on
// Windows its volume's serial number and its file index.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file the name leads to after links; nothing when there is none or it
// cannot be looked at (a file yet to be made).
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& name);

// Whether both names lead to one existing file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tavrin::tools
