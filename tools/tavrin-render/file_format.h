#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace tavrin::cli {

// The image formats the tool reads (and the two it writes), known by the file name's extension.
struct FileFormat {
  std::string_view label;       // "PNG", for messages
  std::string_view article;     // "a" or "an", before the label
  std::string_view readerName;  // the OpenImageIO format that decodes it
  bool writable = false;
  bool premultiplied = false;   // always premultiplied colour (EXR); else as the file says
  // Whether the first bytes are this format's signature.
  bool (*signature)(std::span<const unsigned char> head) = nullptr;
};

// By extension, in any case: .exr, .png, .jpg/.jpeg, .tif/.tiff, .dpx.
std::optional<FileFormat> formatOf(const std::filesystem::path& file);

// The longest signature `signature` looks at.
inline constexpr std::size_t kSignatureBytes = 4;

}  // namespace tavrin::cli
