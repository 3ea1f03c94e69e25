/*
 * Passes image reads on to the codec and checks output names for a format, folder and target that
 * can be written.
 */
#include "image_files.h"

#include <optional>
#include <set>

#include "file_format.h"
#include "image_codec.h"
#include "in_quotes.h"
#include "output_file.h"
#include "user_error.h"

namespace tavrin::cli {

FileImage readImage(const std::filesystem::path& file) { return imageCodec().readImage(file); }

ImageSize readImageSize(const std::filesystem::path& file) { return imageCodec().readImageSize(file); }

bool isExrName(const std::filesystem::path& file) {
  const std::optional<FileFormat> format = formatOf(file);
  return format && format->label == "EXR";
}

void requireWritableImageNames(std::span<const std::filesystem::path> files) {
  std::set<std::filesystem::path> folders;
  for (const std::filesystem::path& file : files) {
    const std::optional<FileFormat> format = formatOf(file);
    if (!format || !format->writable) {
      throw UserError("cannot write " + inQuotes(file) + ": unsupported image format (use .exr or .png)");
    }
    requireOutputFolder(file);
    // insert reports true only for a folder not seen before, so many frames going to one folder
    // cause a single write test. The cheaper checks on the name and target come first and run for
    // each file.
    if (folders.insert(folderOf(file)).second) requireWritableFolder(file);
  }
}

}  // namespace tavrin::cli
