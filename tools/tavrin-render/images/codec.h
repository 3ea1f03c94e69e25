#pragma once

#include "image_codec.h"

namespace tavrin::cli::oiio {

FileImage readImage(const std::filesystem::path& file);
ImageSize readImageSize(const std::filesystem::path& file);
void writePng(const std::filesystem::path& file, const FloatImage& image, std::FILE* stream);
void resample(const FileImage& image, FloatImage& into);

// The functions above as an ImageCodec.
const ImageCodec& codec();

}  // namespace tavrin::cli::oiio
