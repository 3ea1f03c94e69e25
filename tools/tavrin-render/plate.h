#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "file_image.h"

namespace tavrin::cli {

// One frame of a plate as a host hands it on: its file's pixels, top row first.
using PlateFrame = FileImage;

// A plate named on the command line: one still file for every frame, or a numbered sequence.
class Plate {
 public:
  // `option` names it in messages ("--source").
  Plate(std::string name, std::string option);

  const std::string& option() const { return option_; }
  std::filesystem::path file(int frame) const;
  // Whether the name holds a frame number; a still serves every frame.
  bool isSequence() const;

  // Reads the header of every frame's file, before anything is rendered. Throws UserError for a
  // file that is missing, unreadable or too large and for one whose size differs from the
  // first's. Returns the size they share.
  ImageSize check(std::span<const int> frames) const;

  // Throws UserError as readImage does, naming the option.
  PlateFrame read(int frame) const;

 private:
  template <typename Read>
  auto named(Read read) const;

  std::string name_;
  std::string option_;
};

}  // namespace tavrin::cli
