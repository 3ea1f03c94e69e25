#pragma once

#include "ofx_core.h"

namespace tavrin::ofx {

// A host call failed or an input is unacceptable; `status` is what the action returns.
struct Error {
  explicit Error(OfxStatus failed) : status(failed) {}
  OfxStatus status;
};

// The host asked the current render to stop; the action reports success.
struct Cancelled {};

// Raises Error(status) unless `condition` holds.
inline void require(bool condition, OfxStatus status) {
  if (!condition) {
    throw Error(status);
  }
}

}  // namespace tavrin::ofx
