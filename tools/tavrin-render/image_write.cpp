// Writing EXR files through OpenEXR and PNG files through the image codec, into the temporary
// file replaceFile gives.
#include <optional>
#include <string>

#include "exr_write.h"
#include "file_format.h"
#include "image_codec.h"
#include "image_files.h"
#include "in_quotes.h"
#include "output_file.h"
#include "user_error.h"

namespace tavrin::cli {

void writeImage(const std::filesystem::path& file, const FloatImage& image, WriteOptions options) {
  const std::optional<FileFormat> format = formatOf(file);
  if (!format || !format->writable) {
    throw UserError("cannot write " + inQuotes(file) + ": unsupported image format (use .exr or .png)");
  }
  if (image.width() < 1 || image.height() < 1) throw UserError("cannot write " + inQuotes(file) + ": empty image");
  replaceFile(file, [&](std::FILE* stream) {
    if (format->label == "EXR") return writeExr(stream, image, options.halfFloat);
    imageCodec().writePng(file, image, stream);
  });
}

}  // namespace tavrin::cli
