// Writing EXR and PNG files through OpenImageIO, into the temporary file replaceFile gives.
#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_format.h"
#include "image_files.h"
#include "in_quotes.h"
#include "output_file.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

unsigned char toByte(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  return static_cast<unsigned char>(std::lround(std::min(value, 1.0f) * 255.0f));
}

OIIO::ImageSpec rgbaSpec(const FloatImage& image, OIIO::TypeDesc type) {
  OIIO::ImageSpec spec(image.width(), image.height(), FloatImage::kChannels, type);
  spec.channelnames = {"R", "G", "B", "A"};
  spec.alpha_channel = 3;
  return spec;
}

void encode(const std::filesystem::path& file, const FileFormat& format, const FloatImage& image, WriteOptions options,
            std::FILE* stream) {
  OIIO::Filesystem::IOFile proxy(stream, OIIO::Filesystem::IOProxy::Write);
  const std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(std::string(format.readerName));
  if (!output) throw std::runtime_error("no " + std::string(format.label) + " writer");
  const bool exr = format.label == "EXR";
  OIIO::ImageSpec spec = rgbaSpec(image, exr ? (options.halfFloat ? OIIO::TypeDesc::HALF : OIIO::TypeDesc::FLOAT)
                                             : OIIO::TypeDesc::UINT8);
  if (exr) {
    spec.attribute("compression", "zip");
  } else {
    spec.attribute("oiio:UnassociatedAlpha", 1);  // the samples are straight colour already
  }
  output->set_ioproxy(&proxy);
  bool written = output->open(file.string(), spec);
  if (written && exr) {
    written = output->write_image(OIIO::TypeDesc::FLOAT, image.samples().data());
  } else if (written) {
    std::vector<unsigned char> bytes(image.samples().size());
    std::ranges::transform(image.samples(), bytes.begin(), toByte);
    written = output->write_image(OIIO::TypeDesc::UINT8, bytes.data());
  }
  written = output->close() && written;
  if (!written) {
    std::string reason = output->geterror();
    std::ranges::replace(reason, '\n', ' ');
    throw std::runtime_error(std::string(format.label) + " encoding failed (" + reason + ")");
  }
}

}  // namespace

void writeImage(const std::filesystem::path& file, const FloatImage& image, WriteOptions options) {
  const std::optional<FileFormat> format = formatOf(file);
  if (!format || !format->writable) {
    throw UserError("cannot write " + inQuotes(file) + ": unsupported image format (use .exr or .png)");
  }
  if (image.width() < 1 || image.height() < 1) throw UserError("cannot write " + inQuotes(file) + ": empty image");
  replaceFile(file, [&](std::FILE* stream) { encode(file, *format, image, options, stream); });
}

}  // namespace tavrin::cli
