#include "exr.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfVersion.h>
#include <Imath/half.h>

namespace tavrin::cli {
namespace {

constexpr const char* kChannelNames[FloatImage::kChannels] = {"R", "G", "B", "A"};
constexpr int kMaxSide = 1 << 16;

// An OpenEXR input stream over bytes already in memory.
class MemoryStream final : public Imf::IStream {
 public:
  explicit MemoryStream(std::span<const unsigned char> bytes) : Imf::IStream("memory"), bytes_(bytes) {}

  bool read(char out[], int count) override {
    const auto wanted = static_cast<std::size_t>(count);
    if (count < 0 || wanted > bytes_.size() - position_) throw std::runtime_error("file is truncated");
    std::memcpy(out, bytes_.data() + position_, wanted);
    position_ += wanted;
    return position_ < bytes_.size();
  }
  std::uint64_t tellg() override { return position_; }
  void seekg(std::uint64_t position) override {
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, bytes_.size()));
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t position_ = 0;
};

ImageSize sizeOf(const Imath::Box2i& window) {
  const std::int64_t width = std::int64_t{window.max.x} - window.min.x + 1;
  const std::int64_t height = std::int64_t{window.max.y} - window.min.y + 1;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw std::runtime_error("unsupported EXR image size " + std::to_string(width) + "x" +
                             std::to_string(height));
  }
  return {static_cast<int>(width), static_cast<int>(height)};
}

bool luminanceOnly(const Imf::ChannelList& channels) {
  return !channels.findChannel("R") && channels.findChannel("Y");
}

Imf::FrameBuffer floatSlices(FloatImage& image, const Imath::Box2i& window, bool luminance) {
  const std::size_t xStride = sizeof(float) * FloatImage::kChannels;
  const std::size_t yStride = xStride * static_cast<std::size_t>(image.width());
  Imf::FrameBuffer frameBuffer;
  for (int c = 0; c < FloatImage::kChannels; ++c) {
    const bool alpha = c == 3;
    const char* name = luminance && c == 0 ? "Y" : kChannelNames[c];
    frameBuffer.insert(name, Imf::Slice::Make(Imf::FLOAT, image.samples().data() + c, window, xStride,
                                              yStride, 1, 1, alpha ? 1.0 : 0.0));
  }
  return frameBuffer;
}

void copyLuminance(FloatImage& image) {
  const std::span<float> samples = image.samples();
  for (std::size_t i = 0; i < samples.size(); i += FloatImage::kChannels) {
    samples[i + 1] = samples[i + 2] = samples[i];
  }
}

FloatImage readDataWindow(Imf::InputFile& file) {
  const Imf::Header& header = file.header();
  const Imath::Box2i& window = header.dataWindow();
  FloatImage image(sizeOf(window));
  const bool luminance = luminanceOnly(header.channels());
  file.setFrameBuffer(floatSlices(image, window, luminance));
  file.readPixels(window.min.y, window.max.y);
  if (luminance) copyLuminance(image);
  return image;
}

// Places the data window's pixels where they fall in the display window.
FloatImage cropToDisplay(const FloatImage& data, const Imath::Box2i& dataWindow, const Imath::Box2i& display) {
  FloatImage image(sizeOf(display));
  const int x0 = std::max(dataWindow.min.x, display.min.x);
  const int x1 = std::min(dataWindow.max.x, display.max.x);
  const int y0 = std::max(dataWindow.min.y, display.min.y);
  const int y1 = std::min(dataWindow.max.y, display.max.y);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      std::ranges::copy(data.pixel(x - dataWindow.min.x, y - dataWindow.min.y),
                        image.pixel(x - display.min.x, y - display.min.y).begin());
    }
  }
  return image;
}

// RGBA samples to write. OpenEXR writes only from a frame buffer of the file's own sample type,
// so half floats are written from a converted copy.
struct SampleBuffer {
  Imf::PixelType type;
  std::size_t sampleSize;
  const unsigned char* data;

  Imf::Slice slice(int channel, const Imath::Box2i& window, int width) const {
    const std::size_t xStride = sampleSize * FloatImage::kChannels;
    return Imf::Slice::Make(type, data + static_cast<std::size_t>(channel) * sampleSize, window, xStride,
                            xStride * static_cast<std::size_t>(width));
  }
};

SampleBuffer floatBuffer(const FloatImage& image) {
  return {Imf::FLOAT, sizeof(float), reinterpret_cast<const unsigned char*>(image.samples().data())};
}

SampleBuffer halfBuffer(const FloatImage& image, std::vector<half>& halves) {
  halves.assign(image.samples().begin(), image.samples().end());
  return {Imf::HALF, sizeof(half), reinterpret_cast<const unsigned char*>(halves.data())};
}

}  // namespace

FloatImage decodeExr(std::span<const unsigned char> file) {
  if (file.size() < 4 || !Imf::isImfMagic(reinterpret_cast<const char*>(file.data()))) {
    throw std::runtime_error("not an EXR image");
  }
  try {
    MemoryStream stream(file);
    Imf::InputFile input(stream);
    FloatImage data = readDataWindow(input);
    const Imath::Box2i& dataWindow = input.header().dataWindow();
    const Imath::Box2i& display = input.header().displayWindow();
    if (dataWindow == display) return data;
    return cropToDisplay(data, dataWindow, display);
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("damaged EXR image (") + error.what() + ")");
  }
}

std::vector<unsigned char> encodeExr(const FloatImage& image, ExrSamples samples) {
  if (image.width() < 1 || image.height() < 1) throw std::runtime_error("empty image");
  Imf::Header header(image.width(), image.height());
  std::vector<half> halves;
  const SampleBuffer buffer = samples == ExrSamples::Half ? halfBuffer(image, halves) : floatBuffer(image);
  Imf::FrameBuffer frameBuffer;
  for (int c = 0; c < FloatImage::kChannels; ++c) {
    header.channels().insert(kChannelNames[c], Imf::Channel(buffer.type));
    frameBuffer.insert(kChannelNames[c], buffer.slice(c, header.dataWindow(), image.width()));
  }
  Imf::StdOSStream stream;
  try {
    Imf::OutputFile output(stream, header);
    output.setFrameBuffer(frameBuffer);
    output.writePixels(image.height());
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("EXR encoding failed (") + error.what() + ")");
  }
  const std::string bytes = stream.str();
  return {bytes.begin(), bytes.end()};
}

}  // namespace tavrin::cli
