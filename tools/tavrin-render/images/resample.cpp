// Resampling plates for proxy renders through OpenImageIO.
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <stdexcept>
#include <string>

#include "codec.h"

namespace tavrin::cli::oiio {

void resample(const FileImage& image, FloatImage& into) {
  OIIO::ImageSpec from(image.data.width(), image.data.height(), FloatImage::kChannels, OIIO::TypeDesc::FLOAT);
  from.x = image.left;
  from.y = image.top;
  from.full_width = image.display.width;
  from.full_height = image.display.height;
  // ImageBuf wraps the pixels without copying them; as a source it only reads them.
  const OIIO::ImageBuf source(from, const_cast<float*>(image.data.samples().data()));
  OIIO::ImageBuf target(OIIO::ImageSpec(into.width(), into.height(), FloatImage::kChannels, OIIO::TypeDesc::FLOAT),
                        into.samples().data());
  // A box filter as wide as one target pixel: each is the mean of the source pixels under it.
  if (!OIIO::ImageBufAlgo::resize(target, source, "box")) {
    throw std::runtime_error("resampling the plate failed: " + target.geterror());
  }
}

}  // namespace tavrin::cli::oiio
