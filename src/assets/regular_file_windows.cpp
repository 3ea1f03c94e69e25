// Regular files through the standard library, after the file system says what the name is.
#include "assets/regular_file.h"

#include <filesystem>
#include <system_error>

#include "assets/utf8_path.h"

namespace tavrin {

RegularFile::RegularFile(const std::string& path) {
  const std::filesystem::path file = utf8Path(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  // A name whose status cannot be read stays missing, the state's initial value.
  if (error || !std::filesystem::exists(status)) return;
  if (!std::filesystem::is_regular_file(status)) {
    state_ = State::notRegular;
    return;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  stream_.open(file, std::ios::binary);
  // One test covers both the size query and the open, so the state turns to opened only when both
  // succeeded.
  if (error || !stream_.is_open()) return;
  state_ = State::opened;
  size_ = size;
}

RegularFile::~RegularFile() = default;

std::size_t RegularFile::read(std::span<unsigned char> bytes) {
  if (state_ != State::opened) return 0;
  // A read past the end still delivers what was left: asking for 10 bytes with 4 remaining makes
  // gcount 4. It also sets the stream's fail bit, so later calls return 0.
  stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<std::size_t>(stream_.gcount());
}

}  // namespace tavrin
