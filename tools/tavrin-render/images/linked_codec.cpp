// For programs that link the codec in (the tests and fuzzers) instead of loading the module.
#include "codec.h"

namespace tavrin::cli {

const ImageCodec& imageCodec() { return oiio::codec(); }

}  // namespace tavrin::cli
