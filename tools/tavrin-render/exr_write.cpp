/*
 * Encodes a float image as an RGBA EXR file on a stdio stream. writeExr builds the header, wraps
 * the stream in StdioStream and gives OpenEXR slices that point into pixel memory. Floats go out
 * in one call straight from the image, while half floats pass through writeHalves, which converts
 * and writes them band by band. An exception on the way comes out of writeExr as a single-line
 * std::runtime_error.
 */
#include "exr_write.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfThreading.h>
#include <Imath/half.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "usable_processors.h"

namespace tavrin::cli {
namespace {

// OpenEXR's output through a stdio stream. A failed write leaves the stream's error flag and
// errno set for the caller to report.
class StdioStream : public Imf::OStream {
 public:
  explicit StdioStream(std::FILE* stream) : Imf::OStream("EXR output"), stream_(stream) {}

  void write(const char bytes[], int count) override {
    // OpenEXR learns of a failed write only through an exception, so a short count must throw.
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(count), stream_) != static_cast<std::size_t>(count)) {
      throw std::runtime_error("write error");
    }
  }
  std::uint64_t tellp() override {
    const off_t at = ::ftello(stream_);
    if (at < 0) throw std::runtime_error("cannot tell the file position");
    return static_cast<std::uint64_t>(at);
  }
  // Needed because OpenEXR returns to fill in the line offsets after the pixels; the stream must
  // be seekable.
  void seekp(std::uint64_t at) override {
    if (::fseeko(stream_, static_cast<off_t>(at), SEEK_SET) != 0) throw std::runtime_error("cannot seek");
  }

 private:
  std::FILE* stream_;
};

// An index here is also the sample's place within a pixel, which rgbaSlices relies on.
constexpr std::array<const char*, FloatImage::kChannels> kNames{"R", "G", "B", "A"};

// Half floats are made here a band of rows at a time: OpenEXR converts samples only as it reads.
constexpr int kHalfBandRows = 256;

// RGBA slices over rows `firstRow`… of `width` interleaved pixels starting at `pixels`.
Imf::FrameBuffer rgbaSlices(Imf::PixelType type, const void* pixels, std::size_t sampleBytes, int width, int firstRow,
                            int rows) {
  Imf::FrameBuffer frame;
  const std::size_t pixelBytes = sampleBytes * FloatImage::kChannels;
  for (std::size_t c = 0; c < kNames.size(); ++c) {
    // With 4-byte floats a pixel is 16 bytes: B starts at byte 8 and recurs every 16.
    const char* first = static_cast<const char*>(pixels) + c * sampleBytes;
    frame.insert(kNames[c], Imf::Slice::Make(type, first, {0, firstRow}, width, rows, pixelBytes,
                                             pixelBytes * static_cast<std::size_t>(width)));
  }
  return frame;
}

void writeHalves(Imf::OutputFile& file, const FloatImage& image) {
  const std::size_t rowSamples = static_cast<std::size_t>(image.width()) * FloatImage::kChannels;
  // An image shorter than a full band gets a buffer of just its own height.
  std::vector<Imath::half> band(rowSamples * static_cast<std::size_t>(std::min(kHalfBandRows, image.height())));
  for (int y = 0; y < image.height(); y += kHalfBandRows) {
    const int rows = std::min(kHalfBandRows, image.height() - y);
    const auto floats = image.samples().subspan(static_cast<std::size_t>(y) * rowSamples, static_cast<std::size_t>(rows) * rowSamples);
    std::ranges::transform(floats, band.begin(), [](float value) { return Imath::half(value); });
    // Set again for each band, since the same buffer now stands for other rows of the image.
    file.setFrameBuffer(rgbaSlices(Imf::HALF, band.data(), sizeof(Imath::half), image.width(), y, rows));
    file.writePixels(rows);
  }
}

}  // namespace

void writeExr(std::FILE* stream, const FloatImage& image, bool halfFloat) {
  try {
    if (Imf::globalThreadCount() != usableProcessors()) Imf::setGlobalThreadCount(usableProcessors());
    Imf::Header header(image.width(), image.height());
    header.compression() = Imf::ZIP_COMPRESSION;
    for (const char* name : kNames) header.channels().insert(name, Imf::Channel(halfFloat ? Imf::HALF : Imf::FLOAT));
    // Must outlive the OutputFile below, whose destructor still writes through it.
    StdioStream output(stream);
    Imf::OutputFile file(output, header);
    if (halfFloat) return writeHalves(file, image);
    file.setFrameBuffer(rgbaSlices(Imf::FLOAT, image.samples().data(), sizeof(float), image.width(), 0, image.height()));
    file.writePixels(image.height());
  } catch (const std::exception& error) {
    std::string reason = error.what();
    std::ranges::replace(reason, '\n', ' ');
    throw std::runtime_error("EXR encoding failed (" + reason + ")");
  }
}

}  // namespace tavrin::cli
