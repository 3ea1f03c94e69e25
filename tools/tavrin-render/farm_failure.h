#pragma once

#include <stdexcept>

namespace tavrin::cli {

// A submitted job ended, or the wait for it did, without every frame of the range written. The
// message names the failed chunks and the missing frames; the tool exits with status 4.
class FramesMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavrin::cli
