#pragma once

#include <filesystem>
#include <span>

#include "file_image.h"
#include "float_image.h"

namespace tavrin::cli {

// Reading and writing images by the file name's extension (case-insensitive): .exr, .png,
// .jpg/.jpeg, .tif/.tiff and .dpx for reading; .exr and .png for writing. Samples are linear as
// stored: 8-bit files read as value/255 and 16-bit ones as value/65535, with no transfer
// function. The first image of a file with several is read.
//
// Every failure is a UserError of one line naming the file:
//   cannot read '<file>': no such file | it is a folder | not a regular file | larger than 4 GiB
//     | not a PNG image | damaged PNG image (...) | display window 20000x20000 is too large (...)
//     | unsupported image format (use ...)
//   cannot write '<file>': folder '<folder>' does not exist | unsupported image format (...)
// except that a failure to write is an IoFailure ("cannot write '<file>': <system reason>").

// The whole image, checked from its header before its pixels are read: both windows at most
// kMaxImagePixels (see image_limits.h), the pixels held only for the data window. Missing
// colour channels are 0, a grey file fills R, G and B and a missing alpha is 1. EXR holds
// premultiplied colour; PNG, TIFF and DPX files with alpha say whether theirs is straight.
FileImage readImage(const std::filesystem::path& file);

// The display window's size, from the header alone, with every check readImage makes first.
ImageSize readImageSize(const std::filesystem::path& file);

// Whether the name ends in .exr, in any case.
bool isExrName(const std::filesystem::path& file);

struct WriteOptions {
  bool halfFloat = false;  // EXR samples as 16-bit half floats instead of 32-bit floats
};

// EXR: RGBA with the values as given, ZIP compressed. PNG: 8-bit RGBA, values clamped to 0…1
// and rounded (NaN → 0). Nothing is left at the file's place when writing fails (see
// replaceFile).
void writeImage(const std::filesystem::path& file, const FloatImage& image, WriteOptions options = {});

// Throws the UserError writeImage would give for an extension it cannot write, a missing folder
// or something other than a file in the way, and IoFailure for a folder that cannot be written
// (each folder tried once), so that a run can refuse before rendering.
void requireWritableImageNames(std::span<const std::filesystem::path> files);

}  // namespace tavrin::cli
