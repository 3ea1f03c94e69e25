/*
 * Serves the four image functions through one constant table.
 */
#include "codec.h"

namespace tavrin::cli::oiio {

const ImageCodec& codec() {
  // Static, so the returned reference outlives the call.
  static constexpr ImageCodec kCodec{&readImage, &readImageSize, &writePng, &resample};
  return kCodec;
}

}  // namespace tavrin::cli::oiio
