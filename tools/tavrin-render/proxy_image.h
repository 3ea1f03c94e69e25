#pragma once

#include "file_image.h"
#include "float_image.h"

namespace tavrin::cli {

// The display window at another size, each new pixel the area-weighted mean of the pixels it
// covers (transparent black outside the data window): how a host makes proxy images of its
// plates.
FloatImage proxyImage(const FileImage& image, ImageSize size);
// The same into `into`, at its size, reusing its storage.
void proxyImage(const FileImage& image, FloatImage& into);

}  // namespace tavrin::cli
