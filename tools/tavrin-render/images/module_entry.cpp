// The one symbol tavrin-render-images.so exports.
#include "codec.h"

extern "C" __attribute__((visibility("default"))) const tavrin::cli::ImageCodec* tavrinImageCodec() {
  return &tavrin::cli::oiio::codec();
}
