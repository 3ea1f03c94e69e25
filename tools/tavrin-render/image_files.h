#pragma once

#include <filesystem>

#include "float_image.h"

namespace tavrin::cli {

// Reading and writing images by the file name's extension (case-insensitive): .exr, .png,
// .jpg/.jpeg for reading; .exr and .png for writing. Samples are linear as stored: 8-bit
// files read as value/255 with no transfer function.
//
// Every failure is a UserError of one line naming the file:
//   cannot read '<file>': no such file | it is a folder | <system reason> | not a PNG or JPEG
//     image | not an EXR image | damaged ... | unsupported image format (use ...)
//   cannot write '<file>': folder '<folder>' does not exist | <system reason> | unsupported ...

FloatImage readImage(const std::filesystem::path& file);

// Whether the name ends in .exr, in any case.
bool isExrName(const std::filesystem::path& file);

struct WriteOptions {
  bool halfFloat = false;  // EXR samples as 16-bit half floats instead of 32-bit floats
};

// EXR: RGBA with the values as given. PNG: 8-bit RGBA, values clamped to 0…1 and rounded.
// Nothing is left at the file's place when writing fails (see replaceFile).
void writeImage(const std::filesystem::path& file, const FloatImage& image, WriteOptions options = {});

// Throws the UserError writeImage would give for an extension it cannot write or a missing
// folder, so that a run can refuse before rendering.
void requireWritableImageName(const std::filesystem::path& file);

}  // namespace tavrin::cli
