#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace tavrin::cli {

struct CloseFile {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, CloseFile>;

// The largest input file the tool reads.
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t{4} << 30;

// A file a user named, opened for reading. It must be a regular file of at most kMaxInputBytes:
// the name is opened without blocking (a FIFO or device never stalls the open) and the opened
// file itself is checked, so what is read is what was checked. Throws UserError
// "cannot read '<file>': no such file | it is a folder | not a regular file | larger than
// 4 GiB | <system reason>".
OpenFile openRegularFile(const std::filesystem::path& file);

}  // namespace tavrin::cli
