// The image codec through OpenImageIO: reading image files, each format by its own reader only,
// from a file checked to be regular, with every size checked from the header before pixels are
// read; writing PNG files into a stream the caller opened; and resampling plates for proxy
// renders.
#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "images.h"
#include "wording.h"

namespace tavrin::cli {
namespace {

// --- Reading ---
[[noreturn]] void cannotRead(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("cannot read " + inQuotes(file) + ": " + reason);
}

// A decoder's message on one line.
std::string oneLine(std::string text) {
  std::ranges::replace(text, '\n', ' ');
  std::ranges::replace(text, '\r', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.empty() ? "no reason given" : text;
}

FileFormat readableFormat(const std::filesystem::path& file) {
  const std::optional<FileFormat> format = formatOf(file);
  if (!format)
    cannotRead(file, "unsupported image format (use .exr, .png, .jpg, .jpeg, .tif, .tiff or .dpx)");
  return *format;
}

bool hasSignature(std::FILE* stream, const FileFormat& format) {
  std::array<unsigned char, kSignatureBytes> head{};
  const std::size_t got = std::fread(head.data(), 1, head.size(), stream);
  std::rewind(stream);
  return format.signature(std::span(head).first(got));
}

// The channels read into each pixel's slots (at most four, in file order) and the slot each of
// R, G, B and A comes from; -1: none (colour 0, alpha 1).
struct ChannelSources {
  std::vector<int> slots;
  std::array<int, 4> from{-1, -1, -1, -1};
};

// "R, G, B" for a few channels, the first few and "…" for many.
std::string channelList(const OIIO::ImageSpec& layout) {
  constexpr int kShown = 8;
  std::string list;
  for (int c = 0; c < std::min(layout.nchannels, kShown); ++c)
    list += (c > 0 ? ", " : "") + std::string(layout.channel_name(c));
  if (layout.nchannels > kShown)
    list += ", \u2026 (" + std::to_string(layout.nchannels) + " in all)";
  return list;
}

// R, G, B and A by name, or Y for grey with A; a file with none of them is refused. The slots
// are the span of file channels from the first to the last used when it is at most four wide
// (one read of a range), else just the used channels, each read on its own.
ChannelSources channelSources(const std::filesystem::path& file, const OIIO::ImageSpec& layout) {
  const auto index = [&](const char* name) { return layout.channelindex(name); };
  std::array<int, 4> channels{index("R"), index("G"), index("B"), index("A")};
  if (channels[0] < 0 && channels[1] < 0 && channels[2] < 0) {
    const int grey = index("Y");
    channels = {grey, grey, grey, channels[3]};
  }
  std::vector<int> used;
  for (const int channel : channels) {
    if (channel >= 0 && std::ranges::find(used, channel) == used.end()) used.push_back(channel);
  }
  if (used.empty()) {
    cannotRead(file, "no R, G, B, A or Y channel (it has " + channelList(layout) + ")");
  }
  std::ranges::sort(used);
  ChannelSources map;
  if (used.back() - used.front() < FloatImage::kChannels) {
    for (int c = used.front(); c <= used.back(); ++c) map.slots.push_back(c);
  } else {
    map.slots = used;
  }
  for (std::size_t c = 0; c < channels.size(); ++c) {
    const auto slot = std::ranges::find(map.slots, channels[c]);
    if (channels[c] >= 0) map.from[c] = static_cast<int>(slot - map.slots.begin());
  }
  return map;
}

// A file open in its format's reader, its header read.
struct OpenImage {
  OpenFile stream;
  std::unique_ptr<OIIO::Filesystem::IOFile> proxy;
  std::unique_ptr<OIIO::ImageInput> input;
  FileFormat format;
  OIIO::ImageSpec layout;  // the header as the reader opened it
  ChannelSources channels;
};

void checkWindow(const std::filesystem::path& file, std::string_view which, int width, int height) {
  if (!withinImageLimits({width, height})) cannotRead(file, windowTooLarge(which, width, height));
}

void checkHeader(const std::filesystem::path& file, const OIIO::ImageSpec& layout) {
  if (layout.deep) cannotRead(file, "deep images are not supported");
  if (layout.depth > 1 || layout.full_depth > 1)
    cannotRead(file, "volume images are not supported");
  if (layout.nchannels < 1) cannotRead(file, "the image has no channels");
  checkWindow(file, "data", layout.width, layout.height);
  checkWindow(file, "display", layout.full_width, layout.full_height);
  for (const std::int64_t offset :
       {std::int64_t{layout.x} - layout.full_x, std::int64_t{layout.y} - layout.full_y}) {
    if (offset < -kMaxImageSide * 2 || offset > kMaxImageSide * 2) {
      cannotRead(file, "the data window lies far outside the display window");
    }
  }
}

OpenImage openImage(const std::filesystem::path& file) {
  const FileFormat format = readableFormat(file);
  OpenImage image{openRegularFile(file), nullptr, nullptr, format, {}, {}};
  if (!hasSignature(image.stream.get(), format))
    cannotRead(file,
               "not " + std::string(format.article) + " " + std::string(format.label) + " image");
  if (format.readerName == std::string_view("openexr")) {
    if (const std::optional<std::string> problem = exrHeaderProblem(image.stream.get()))
      cannotRead(file, *problem);
  }
  image.proxy = std::make_unique<OIIO::Filesystem::IOFile>(image.stream.get(),
                                                           OIIO::Filesystem::IOProxy::Read);
  image.input = OIIO::ImageInput::create(std::string(format.readerName));
  if (!image.input)
    cannotRead(file,
               "no " + std::string(format.label) + " reader (" + oneLine(OIIO::geterror()) + ")");
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);  // alpha as stored: straight colour stays straight
  OIIO::Filesystem::IOProxy* proxy = image.proxy.get();
  config.attribute("oiio:ioproxy", OIIO::TypeDesc::PTR, &proxy);
  if (!image.input->open(file.string(), image.layout, config)) {
    cannotRead(file, "damaged " + std::string(format.label) + " image (" +
                         oneLine(image.input->geterror()) + ")");
  }
  checkHeader(file, image.layout);
  image.channels = channelSources(file, image.layout);
  return image;
}

// Integer samples are read as stored and scaled here, so that 8 bits are exactly value/255.
OIIO::TypeDesc readType(const OIIO::ImageSpec& layout) {
  if (layout.format == OIIO::TypeDesc::UINT8 || layout.format == OIIO::TypeDesc::UINT16)
    return layout.format;
  return OIIO::TypeDesc::FLOAT;
}

template <typename Sample>
void widen(std::byte* pixel, std::size_t count, float* out, float fullScale) {
  std::array<Sample, 4> stored{};
  std::memcpy(stored.data(), pixel, sizeof(Sample) * count);
  for (std::size_t c = 0; c < count; ++c) out[c] = static_cast<float>(stored[c]) / fullScale;
}

// Each pixel's samples were read into the front of its own four floats, one to a slot; turns
// them into RGBA in place.
void toRgba(FloatImage& image, const ChannelSources& map, OIIO::TypeDesc type) {
  auto* bytes = reinterpret_cast<std::byte*>(image.samples().data());
  const std::size_t pixels = image.samples().size() / FloatImage::kChannels;
  const std::size_t count = map.slots.size();
  for (std::size_t i = 0; i < pixels; ++i) {
    std::byte* pixel = bytes + i * sizeof(float) * FloatImage::kChannels;
    std::array<float, 4> read{};
    if (type == OIIO::TypeDesc::UINT8) {
      widen<std::uint8_t>(pixel, count, read.data(), 255.0f);
    } else if (type == OIIO::TypeDesc::UINT16) {
      widen<std::uint16_t>(pixel, count, read.data(), 65535.0f);
    } else {
      std::memcpy(read.data(), pixel, sizeof(float) * count);
    }
    std::array<float, 4> rgba{0, 0, 0, 1};
    for (std::size_t c = 0; c < 4; ++c) {
      if (map.from[c] >= 0) rgba[c] = read[static_cast<std::size_t>(map.from[c])];
    }
    std::memcpy(pixel, rgba.data(), sizeof rgba);
  }
}

// Channels `first` … `end`−1 of the file into consecutive slots of each pixel from `slot`.
void readChannels(const std::filesystem::path& file, OpenImage& image, int first, int end,
                  OIIO::TypeDesc type, std::size_t slot, FloatImage& pixels) {
  const OIIO::stride_t xStride = sizeof(float) * FloatImage::kChannels;
  const OIIO::stride_t yStride = xStride * pixels.width();
  auto* start = reinterpret_cast<std::byte*>(pixels.samples().data()) + slot * type.size();
  if (!image.input->read_image(0, 0, first, end, type, start, xStride, yStride)) {
    cannotRead(file, "damaged " + std::string(image.format.label) + " image (" +
                         oneLine(image.input->geterror()) + ")");
  }
}

void readPixels(const std::filesystem::path& file, OpenImage& image, FloatImage& pixels) {
  const OIIO::TypeDesc type = readType(image.layout);
  const std::vector<int>& slots = image.channels.slots;
  if (slots.back() - slots.front() + 1 == static_cast<int>(slots.size())) {
    readChannels(file, image, slots.front(), slots.back() + 1, type, 0, pixels);
  } else {
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
      readChannels(file, image, slots[slot], slots[slot] + 1, type, slot, pixels);
  }
  toRgba(pixels, image.channels, type);
}

// Runs `read`, turning whatever else a decoder throws into the file's UserError.
template <typename Read>
auto guarded(const std::filesystem::path& file, Read read) {
  try {
    return read();
  } catch (const RunFailure&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw IoFailure("cannot read " + inQuotes(file) + ": more memory than is available");
  } catch (const std::exception& error) {
    cannotRead(file, oneLine(error.what()));
  }
}

// A pixel aspect ratio a file does not give, or gives as 0, is 1.
double pixelAspectOf(const std::filesystem::path& file, const OIIO::ImageSpec& layout) {
  const double aspect = layout.get_float_attribute("PixelAspectRatio", 1.0f);
  if (aspect == 0) return 1;
  if (!(aspect >= kMinPixelAspect && aspect <= kMaxPixelAspect)) {
    cannotRead(file, "pixel aspect ratio " + numberText(aspect) + " is outside " +
                         numberText(kMinPixelAspect) + " \u2026 " + numberText(kMaxPixelAspect));
  }
  return aspect;
}

FileImage decodedImage(const std::filesystem::path& file) {
  OpenImage image = openImage(file);
  const OIIO::ImageSpec& layout = image.layout;
  const double pixelAspect = pixelAspectOf(file, layout);
  const bool straight =
      image.channels.from[3] >= 0 && layout.get_int_attribute("oiio:UnassociatedAlpha", 0) != 0;
  FileImage result{.display = {layout.full_width, layout.full_height},
                   .left = layout.x - layout.full_x,
                   .top = layout.y - layout.full_y,
                   .data = withMemoryFor("cannot read " + inQuotes(file) + ": its data window",
                                         {layout.width, layout.height},
                                         [&] {
                                           return FloatImage({layout.width, layout.height});
                                         }),
                   .premultiplied = image.format.premultiplied || !straight,
                   .pixelAspect = pixelAspect};
  readPixels(file, image, result.data);
  image.input->close();
  return result;
}

FileImage readFile(const std::filesystem::path& file) {
  return guarded(file, [&] { return decodedImage(file); });
}

ImageHeader readFileHeader(const std::filesystem::path& file) {
  return guarded(file, [&] {
    const OpenImage image = openImage(file);
    return ImageHeader{{image.layout.full_width, image.layout.full_height},
                       pixelAspectOf(file, image.layout)};
  });
}

// --- Writing PNG files ---

unsigned char toByte(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  return static_cast<unsigned char>(std::lround(std::min(value, 1.0f) * 255.0f));
}

void writePng(const std::filesystem::path& file, const FloatImage& image, double pixelAspect,
              std::FILE* stream) {
  const std::optional<FileFormat> format = formatOf(file);
  if (!format) throw std::runtime_error("not a PNG file name");
  OIIO::Filesystem::IOFile proxy(stream, OIIO::Filesystem::IOProxy::Write);
  const std::unique_ptr<OIIO::ImageOutput> output =
      OIIO::ImageOutput::create(std::string(format->readerName));
  if (!output) throw std::runtime_error("no " + std::string(format->label) + " writer");
  OIIO::ImageSpec layout(image.width(), image.height(), FloatImage::kChannels,
                         OIIO::TypeDesc::UINT8);
  layout.channelnames = {"R", "G", "B", "A"};
  layout.alpha_channel = 3;
  layout.attribute("oiio:UnassociatedAlpha", 1);  // the samples are straight colour already
  if (pixelAspect != 1) layout.attribute("PixelAspectRatio", static_cast<float>(pixelAspect));
  output->set_ioproxy(&proxy);
  // A row at a time: the frame's floats are all the memory a PNG file needs.
  std::vector<unsigned char> bytes(image.row(0).size());
  bool written = output->open(file.string(), layout);
  for (int y = 0; written && y < image.height(); ++y) {
    std::ranges::transform(image.row(y), bytes.begin(), toByte);
    written = output->write_scanline(y, 0, OIIO::TypeDesc::UINT8, bytes.data());
  }
  written = output->close() && written;
  if (!written) {
    std::string reason = output->geterror();
    std::ranges::replace(reason, '\n', ' ');
    throw std::runtime_error(std::string(format->label) + " encoding failed (" + reason + ")");
  }
}

// --- Resampling ---

void resample(const FileImage& image, FloatImage& into) {
  OIIO::ImageSpec from(image.data.width(), image.data.height(), FloatImage::kChannels,
                       OIIO::TypeDesc::FLOAT);
  from.x = image.left;
  from.y = image.top;
  from.full_width = image.display.width;
  from.full_height = image.display.height;
  // ImageBuf wraps the pixels without copying them; as a source it only reads them.
  const OIIO::ImageBuf source(from, const_cast<float*>(image.data.samples().data()));
  OIIO::ImageBuf target(
      OIIO::ImageSpec(into.width(), into.height(), FloatImage::kChannels, OIIO::TypeDesc::FLOAT),
      into.samples().data());
  // A box filter as wide as one target pixel: each is the mean of the source pixels under it.
  if (!OIIO::ImageBufAlgo::resize(target, source, "box")) {
    throw std::runtime_error("resampling the plate failed: " + target.geterror());
  }
}

constexpr ImageCodec kCodec{&readFile, &readFileHeader, &writePng, &resample};

}  // namespace

// The codec of the module itself, and of the tests and fuzzers that link this file in; the
// program has its own, which loads the module.
const ImageCodec& imageCodec() { return kCodec; }

}  // namespace tavrin::cli

// The entry of tavrin-render-images.so, which the program loads.
extern "C" __attribute__((visibility("default"))) const tavrin::cli::ImageCodec*
tavrinImageCodec() {
  return &tavrin::cli::kCodec;
}
