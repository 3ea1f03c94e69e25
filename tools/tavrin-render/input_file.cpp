/*
 * Loads a file into memory and turns failures into a UserError that names the file, looking at the
 * path first so that a missing file or a folder gets its own reason.
 */
#include "input_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

[[noreturn]] void cannotRead(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("cannot read " + inQuotes(file) + ": " + reason);
}

}  // namespace

std::vector<unsigned char> readFileBytes(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) cannotRead(file, "no such file");
  if (std::filesystem::is_directory(status)) cannotRead(file, "it is a folder");
  // Cleared so that an older error is not reported; if opening sets none, the general wording is
  // used.
  errno = 0;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) cannotRead(file, errno != 0 ? std::strerror(errno) : "cannot open it");
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (stream.bad()) cannotRead(file, "read error");
  return bytes;
}

}  // namespace tavrin::cli
