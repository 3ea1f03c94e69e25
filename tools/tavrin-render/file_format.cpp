/*
 * Looks up an image format by a file name's extension and hands back its description, which
 * carries a function that recognises the format's leading bytes. The lookup never opens the file,
 * so comparing content with name is a separate step for the caller, through that function.
 */
#include "file_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tavrin::cli {
namespace {

// The size test has to come first, because std::equal reads as many bytes of the head as the
// signature has; a shorter head is no match.
bool startsWith(std::span<const unsigned char> head, std::initializer_list<unsigned char> bytes) {
  return head.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), head.begin());
}

bool exr(std::span<const unsigned char> h) { return startsWith(h, {0x76, 0x2f, 0x31, 0x01}); }
bool png(std::span<const unsigned char> h) { return startsWith(h, {0x89, 'P', 'N', 'G'}); }
bool jpeg(std::span<const unsigned char> h) { return startsWith(h, {0xff, 0xd8, 0xff}); }
// Classic and big TIFF, either byte order.
bool tiff(std::span<const unsigned char> h) {
  return startsWith(h, {'I', 'I', 42, 0}) || startsWith(h, {'M', 'M', 0, 42}) || startsWith(h, {'I', 'I', 43, 0}) ||
         startsWith(h, {'M', 'M', 0, 43});
}
// The same magic word in either byte order.
bool dpx(std::span<const unsigned char> h) { return startsWith(h, {'S', 'D', 'P', 'X'}) || startsWith(h, {'X', 'P', 'D', 'S'}); }

struct Named {
  std::string_view extension;
  FileFormat format;
};

constexpr FileFormat kExr{"EXR", "an", "openexr", true, true, exr};
constexpr FileFormat kPng{"PNG", "a", "png", true, false, png};
constexpr FileFormat kJpeg{"JPEG", "a", "jpeg", false, false, jpeg};
constexpr FileFormat kTiff{"TIFF", "a", "tiff", false, false, tiff};
constexpr FileFormat kDpx{"DPX", "a", "dpx", false, false, dpx};

constexpr std::array<Named, 7> kFormats{{{".exr", kExr}, {".png", kPng}, {".jpg", kJpeg}, {".jpeg", kJpeg},
                                         {".tif", kTiff}, {".tiff", kTiff}, {".dpx", kDpx}}};

}  // namespace

std::optional<FileFormat> formatOf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Named& named : kFormats) {
    if (named.extension == extension) return named.format;
  }
  return std::nullopt;
}

}  // namespace tavrin::cli
