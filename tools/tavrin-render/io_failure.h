#pragma once

#include <stdexcept>

namespace tavrin::cli {

// A file could not be written: a full disk, a read-only or unwritable folder, a failed rename.
// The message names the file and the system's reason; the tool exits with status 3.
class IoFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavrin::cli
