#include "proxy_image.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <stdexcept>
#include <string>

namespace tavrin::cli {

FloatImage proxyImage(const FileImage& image, ImageSize size) {
  OIIO::ImageSpec from(image.data.width(), image.data.height(), FloatImage::kChannels, OIIO::TypeDesc::FLOAT);
  from.x = image.left;
  from.y = image.top;
  from.full_width = image.display.width;
  from.full_height = image.display.height;
  // ImageBuf wraps the pixels without copying them; as a source it only reads them.
  const OIIO::ImageBuf source(from, const_cast<float*>(image.data.samples().data()));
  FloatImage result(size);
  OIIO::ImageBuf target(OIIO::ImageSpec(size.width, size.height, FloatImage::kChannels, OIIO::TypeDesc::FLOAT),
                        result.samples().data());
  // A box filter as wide as one target pixel: each is the mean of the source pixels under it.
  if (!OIIO::ImageBufAlgo::resize(target, source, "box")) {
    throw std::runtime_error("resampling the plate failed: " + target.geterror());
  }
  return result;
}

}  // namespace tavrin::cli
