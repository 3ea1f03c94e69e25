#include "image_files.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exr.h"
#include "input_file.h"
#include "output_file.h"
#include "png_jpeg.h"
#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

enum class Format { Exr, Png, Jpeg };

std::optional<Format> formatOf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".exr") return Format::Exr;
  if (extension == ".png") return Format::Png;
  if (extension == ".jpg" || extension == ".jpeg") return Format::Jpeg;
  return std::nullopt;
}

Format writableFormat(const std::filesystem::path& file) {
  const std::optional<Format> format = formatOf(file);
  if (format != Format::Exr && format != Format::Png) {
    throw UserError("cannot write " + inQuotes(file) + ": unsupported image format (use .exr or .png)");
  }
  return *format;
}

}  // namespace

bool isExrName(const std::filesystem::path& file) { return formatOf(file) == Format::Exr; }

FloatImage readImage(const std::filesystem::path& file) {
  const std::optional<Format> format = formatOf(file);
  if (!format) {
    throw UserError("cannot read " + inQuotes(file) + ": unsupported image format (use .exr, .png, .jpg or .jpeg)");
  }
  const std::vector<unsigned char> bytes = readFileBytes(file);
  try {
    return *format == Format::Exr ? decodeExr(bytes) : decodePngOrJpeg(bytes);
  } catch (const std::runtime_error& error) {
    throw UserError("cannot read " + inQuotes(file) + ": " + error.what());
  }
}

void writeImage(const std::filesystem::path& file, const FloatImage& image, WriteOptions options) {
  const Format format = writableFormat(file);
  requireOutputFolder(file);
  std::vector<unsigned char> bytes;
  try {
    bytes = format == Format::Exr
                ? encodeExr(image, options.halfFloat ? ExrSamples::Half : ExrSamples::Float)
                : encodePng(image);
  } catch (const std::runtime_error& error) {
    throw UserError("cannot write " + inQuotes(file) + ": " + error.what());
  }
  replaceFile(file, bytes);
}

void requireWritableImageName(const std::filesystem::path& file) {
  writableFormat(file);
  requireOutputFolder(file);
}

}  // namespace tavrin::cli
