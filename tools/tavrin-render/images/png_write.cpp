// Writing PNG files through OpenImageIO, into a stream the caller opened.
#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "codec.h"
#include "file_format.h"

namespace tavrin::cli::oiio {
namespace {

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5, which lround takes to 128. The clamp
// comes before the product, so infinity ends as 255 and the cast stays in range.
unsigned char toByte(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  return static_cast<unsigned char>(std::lround(std::min(value, 1.0f) * 255.0f));
}

}  // namespace

void writePng(const std::filesystem::path& file, const FloatImage& image, std::FILE* stream) {
  const std::optional<FileFormat> format = formatOf(file);
  if (!format) throw std::runtime_error("not a PNG file name");
  // Declared before output, so it is destroyed after it: the writer keeps a pointer to the proxy.
  OIIO::Filesystem::IOFile proxy(stream, OIIO::Filesystem::IOProxy::Write);
  const std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(std::string(format->readerName));
  if (!output) throw std::runtime_error("no " + std::string(format->label) + " writer");
  OIIO::ImageSpec layout(image.width(), image.height(), FloatImage::kChannels, OIIO::TypeDesc::UINT8);
  layout.channelnames = {"R", "G", "B", "A"};
  layout.alpha_channel = 3;
  layout.attribute("oiio:UnassociatedAlpha", 1);  // the samples are straight colour already
  // Must come before open, which would otherwise create the named file itself instead of writing
  // to the stream.
  output->set_ioproxy(&proxy);
  bool written = output->open(file.string(), layout);
  if (written) {
    std::vector<unsigned char> bytes(image.samples().size());
    std::ranges::transform(image.samples(), bytes.begin(), toByte);
    written = output->write_image(OIIO::TypeDesc::UINT8, bytes.data());
  }
  // close stands left of && so that it runs even after a failed write; it finishes the file and
  // can fail itself.
  written = output->close() && written;
  if (!written) {
    std::string reason = output->geterror();
    std::ranges::replace(reason, '\n', ' ');
    throw std::runtime_error(std::string(format->label) + " encoding failed (" + reason + ")");
  }
}

}  // namespace tavrin::cli::oiio
