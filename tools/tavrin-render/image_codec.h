#pragma once

#include <cstdio>
#include <filesystem>

#include "file_image.h"
#include "float_image.h"

namespace tavrin::cli {

// The image coding done through OpenImageIO: reading plates, writing PNG files and resampling
// plates for proxy renders. OpenImageIO's libraries and theirs take a few tenths of a second to
// load, so the program keeps them in a module of their own (tavrin-render-images.so, beside it)
// and loads it only when a run needs one of these; tests link them in directly. Each function
// throws what the function of image_files.h or proxy_image.h it serves documents.
struct ImageCodec {
  FileImage (*readImage)(const std::filesystem::path& file);
  ImageSize (*readImageSize)(const std::filesystem::path& file);
  // PNG samples of `image` into `stream`, for `file` (named in messages).
  void (*writePng)(const std::filesystem::path& file, const FloatImage& image, std::FILE* stream);
  void (*resample)(const FileImage& image, FloatImage& into);
};

// The codec of this program: loaded on first use, or linked in.
const ImageCodec& imageCodec();

}  // namespace tavrin::cli
