/*
 * Resizes images through the shared image codec; the returning form allocates the result and
 * passes it to the other.
 */
#include "proxy_image.h"

#include "image_codec.h"

namespace tavrin::cli {

void proxyImage(const FileImage& image, FloatImage& into) { imageCodec().resample(image, into); }

FloatImage proxyImage(const FileImage& image, ImageSize size) {
  FloatImage result(size);
  proxyImage(image, result);
  return result;
}

}  // namespace tavrin::cli
