/*
 * Loads what follows an offset in a regular file, checking the file's kind and size before
 * allocating, and throws an error naming the path if any step falls short.
 */
#include "input_file.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/regular_file.h"
#include "common/utf8_path.h"

namespace tavrin::elevation {
namespace {

[[noreturn]] void refuse(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error("cannot read " + tools::utf8Text(path) + ": " + why);
}

}  // namespace

std::vector<unsigned char> readInputFile(const std::filesystem::path& path, std::uint64_t offset,
                                         std::uint64_t maxBytes) {
  RegularFile file(tools::utf8Text(path));
  if (file.state() == RegularFile::State::missing) refuse(path, "no such file or no access");
  if (file.state() == RegularFile::State::notRegular) refuse(path, "not a regular file");
  // Must come before the unsigned subtraction below: size 10 with offset 12 would wrap to a huge
  // count.
  if (file.size() < offset) refuse(path, "shorter than " + std::to_string(offset) + " bytes");
  const std::uint64_t count = file.size() - offset;
  if (count > maxBytes) {
    refuse(path, "larger than " + std::to_string(maxBytes) + " bytes");
  }
  // The offset is passed by reading into a scratch buffer of at most 65536 bytes: 100000 takes
  // steps of 65536 and 34464. Offset 0 leaves it empty and skips the loop.
  std::vector<unsigned char> skipped(
      static_cast<std::size_t>(std::min<std::uint64_t>(offset, 1 << 16)));
  for (std::uint64_t left = offset; left > 0;) {
    const std::size_t step =
        static_cast<std::size_t>(std::min<std::uint64_t>(left, skipped.size()));
    if (file.read({skipped.data(), step}) != step) refuse(path, "read error");
    left -= step;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
  if (file.read(bytes) != bytes.size()) refuse(path, "read error");
  return bytes;
}

}  // namespace tavrin::elevation
