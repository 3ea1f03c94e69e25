/*
 * Maps frame numbers to the files of a plate and reads their sizes or pixels. Both kinds of
 * reading go through one wrapper that puts the option's name before the error text.
 */
#include "plate.h"

#include <optional>

#include "frame_pattern.h"
#include "image_files.h"
#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {

// Runs `read`, naming the option in its UserError.
template <typename Read>
auto Plate::named(Read read) const {
  try {
    return read();
  } catch (const UserError& error) {
    throw UserError(option_ + ": " + error.what());
  }
}

Plate::Plate(std::string name, std::string option) : name_(std::move(name)), option_(std::move(option)) {}

std::filesystem::path Plate::file(int frame) const { return expandFramePattern(name_, frame); }

bool Plate::isSequence() const { return hasFramePattern(name_); }

ImageSize Plate::check(std::span<const int> frames) const {
  std::optional<ImageSize> first;
  std::filesystem::path firstFile;
  for (const int frame : frames) {
    const std::filesystem::path path = file(frame);
    const ImageSize size = named([&] { return readImageSize(path); });
    if (!first) {
      first = size;
      firstFile = path;
    } else if (size != *first) {
      throw UserError(option_ + " " + inQuotes(path) + " is " + sizeText(size) + " but " + inQuotes(firstFile) + " is " +
                      sizeText(*first) + ": every frame of a plate must have the same size");
    }
    // A still gives the same file for each frame, so one header is enough.
    if (!isSequence()) break;
  }
  // An empty frame list reads nothing and yields a default ImageSize.
  return first.value_or(ImageSize{});
}

PlateFrame Plate::read(int frame) const {
  const std::filesystem::path path = file(frame);
  return named([&] { return readImage(path); });
}

}  // namespace tavrin::cli
