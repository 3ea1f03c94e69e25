// EXR files through OpenEXR: writing the tool's own buffers, and checking a plate's headers
// before OpenImageIO opens it.
#include <Iex.h>
#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfIntAttribute.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfThreading.h>
#include <OpenEXR/ImfVersion.h>
#include <OpenEXR/openexr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/replace_file.h"
#include "images.h"

namespace tavrin::cli {

// --- Writing ---

namespace {

// OpenEXR's output through a stdio stream. A failed write leaves the stream's error flag and
// errno set for the caller to report.
class StdioStream : public Imf::OStream {
 public:
  // The stream is borrowed, never closed here. It must be a seekable file, because OpenEXR returns
  // to the table of chunk offsets once the pixels are written.
  explicit StdioStream(std::FILE* stream) : Imf::OStream("EXR output"), stream_(stream) {}

  void write(const char bytes[], int count) override {
    tools::writeBytes(stream_, bytes, static_cast<std::size_t>(count));
  }
  std::uint64_t tellp() override {
    const off_t at = ::ftello(stream_);
    // Thrown before the cast, which would turn -1 into a huge offset that OpenEXR would take for a
    // real place in the file.
    if (at < 0) throw std::runtime_error("cannot tell the file position");
    return static_cast<std::uint64_t>(at);
  }
  void seekp(std::uint64_t at) override {
    if (::fseeko(stream_, static_cast<off_t>(at), SEEK_SET) != 0)
      throw std::runtime_error("cannot seek");
  }

 private:
  std::FILE* stream_;
};

// In the order of the samples within a pixel: the index picks both the channel's name and its
// offset in rgbaSlices, so the two must stay in step.
constexpr std::array<const char*, FloatImage::kChannels> kNames{"R", "G", "B", "A"};

// Half floats are made here a band of rows at a time: OpenEXR converts samples only as it reads.
constexpr int kHalfBandRows = 256;

// RGBA slices over rows `firstRow`… of `width` interleaved pixels starting at `pixels`.
Imf::FrameBuffer rgbaSlices(Imf::PixelType type, const void* pixels, std::size_t sampleBytes,
                            int width, int firstRow, int rows) {
  // The result holds pointers only, so `pixels` must stay alive and in place until writePixels has
  // returned.
  Imf::FrameBuffer frame;
  const std::size_t pixelBytes = sampleBytes * FloatImage::kChannels;
  for (std::size_t c = 0; c < kNames.size(); ++c) {
    // Channel c begins c samples into the first pixel: with floats, G starts at byte 4 and A at
    // byte 12, and each slice then steps 16 bytes from pixel to pixel.
    const char* first = static_cast<const char*>(pixels) + c * sampleBytes;
    // The origin tells Make which row of the file the memory starts at. A band that begins at row
    // 256 can thus sit at the start of its buffer while OpenEXR still addresses it as row 256.
    frame.insert(kNames[c], Imf::Slice::Make(type, first, {0, firstRow}, width, rows, pixelBytes,
                                             pixelBytes * static_cast<std::size_t>(width)));
  }
  return frame;
}

void writeHalves(Imf::OutputFile& file, const FloatImage& image) {
  const std::size_t rowSamples = static_cast<std::size_t>(image.width()) * FloatImage::kChannels;
  // Sized for the tallest band and reused for each one; a shorter last band fills only the front
  // of it.
  std::vector<Imath::half> band(rowSamples *
                                static_cast<std::size_t>(std::min(kHalfBandRows, image.height())));
  for (int y = 0; y < image.height(); y += kHalfBandRows) {
    // An image of 1080 rows goes out as four bands of 256 rows, then one of 56 starting at row
    // 1024.
    const int rows = std::min(kHalfBandRows, image.height() - y);
    const auto floats = image.samples().subspan(static_cast<std::size_t>(y) * rowSamples,
                                                static_cast<std::size_t>(rows) * rowSamples);
    std::ranges::transform(floats, band.begin(), [](float value) { return Imath::half(value); });
    // Set again for each band although the memory is the same, since the rows it stands for have
    // moved on.
    file.setFrameBuffer(
        rgbaSlices(Imf::HALF, band.data(), sizeof(Imath::half), image.width(), y, rows));
    // writePixels carries on from the row where the last call stopped, so the bands must go in
    // order from the top, without gaps.
    file.writePixels(rows);
  }
}

// OpenEXR's compression for each of ours, in the same order.
constexpr std::array<Imf::Compression, kExrCodecs.size()> kImfCompression{
    Imf::NO_COMPRESSION,   Imf::RLE_COMPRESSION,   Imf::ZIPS_COMPRESSION, Imf::ZIP_COMPRESSION,
    Imf::PIZ_COMPRESSION,  Imf::PXR24_COMPRESSION, Imf::B44_COMPRESSION,  Imf::B44A_COMPRESSION,
    Imf::DWAA_COMPRESSION, Imf::DWAB_COMPRESSION};

// zlib's fastest level that compresses; OpenEXR's default is 4.
constexpr int kZipLevel = 1;

Imath::V2f point(Chromaticity c) { return {static_cast<float>(c.x), static_cast<float>(c.y)}; }

// The attributes that say what the RGB values mean: their primaries and white, and the flag of
// an ACES container file.
void describeColour(Imf::Header& header, const ImageColour& colour) {
  // Without primaries nothing is written, not even the ACES flag.
  if (!colour.primaries) return;
  const Primaries& p = *colour.primaries;
  Imf::addChromaticities(
      header, Imf::Chromaticities(point(p.red), point(p.green), point(p.blue), point(p.white)));
  if (colour.acesContainer) header.insert("acesImageContainerFlag", Imf::IntAttribute(1));
}

}  // namespace

void writeExr(std::FILE* stream, const FloatImage& image, const WriteOptions& options) {
  const bool halfFloat = options.halfFloat;
  try {
    // The thread pool belongs to the whole process, so it is touched only when its size differs.
    if (Imf::globalThreadCount() != usableProcessors())
      Imf::setGlobalThreadCount(usableProcessors());
    Imf::Header header(image.width(), image.height(), static_cast<float>(options.pixelAspect));
    // The enum's value is the index into the table; at() throws for a value beyond it, which the
    // handler below reports as an encoding failure.
    header.compression() = kImfCompression.at(static_cast<std::size_t>(options.compression));
    header.zipCompressionLevel() = kZipLevel;
    for (const char* name : kNames)
      header.channels().insert(name, Imf::Channel(halfFloat ? Imf::HALF : Imf::FLOAT));
    describeColour(header, options.colour);
    // Declared before `file` so that it is destroyed after it: the destructor of Imf::OutputFile
    // still writes the chunk offsets through this stream.
    StdioStream output(stream);
    // The header is written out here, so its channels, compression and attributes must all be set
    // by now.
    Imf::OutputFile file(output, header);
    // A slice written to a file must have the type of the file's channel, so half channels need
    // converted samples, while floats are read straight from the image.
    if (halfFloat) return writeHalves(file, image);
    file.setFrameBuffer(rgbaSlices(Imf::FLOAT, image.samples().data(), sizeof(float), image.width(),
                                   0, image.height()));
    file.writePixels(image.height());
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise take it and give the
    // general message.
    throw std::runtime_error("more memory than is available to encode it");
  } catch (const std::exception& error) {
    std::string reason = error.what();
    // Keeps the message on one line.
    std::ranges::replace(reason, '\n', ' ');
    throw std::runtime_error("EXR encoding failed (" + reason + ")");
  }
}

// --- Header checks ---

namespace {

struct FinishContext {
  // exr_finish wants the address of a handle; it clears this local copy, and the unique_ptr drops
  // its own.
  void operator()(exr_context_t context) const noexcept { exr_finish(&context); }
};
using ExrContext = std::unique_ptr<std::remove_pointer_t<exr_context_t>, FinishContext>;

// Reads at an offset without moving the stream's own position.
int64_t readAt(exr_const_context_t, void* userData, void* buffer, uint64_t size, uint64_t offset,
               exr_stream_error_func_ptr_t) {
  // pread works on the descriptor beneath the stdio buffer, so both header parsers can read the
  // plate without disturbing whoever reads the stream next.
  const int descriptor = fileno(static_cast<std::FILE*>(userData));
  return pread(descriptor, buffer, size, static_cast<off_t>(offset));
}

int64_t fileSize(exr_const_context_t, void* userData) {
  struct stat status {};
  if (fstat(fileno(static_cast<std::FILE*>(userData)), &status) != 0) return -1;
  return status.st_size;
}

std::optional<std::string> windowProblem(const char* which, const exr_attr_box2i_t& box) {
  // Both corners belong to the window, hence the 1: x from 0 to 1919 is 1920 pixels. The sum is
  // done in 64 bits because corners near the two ends of the int range would overflow an int.
  const std::int64_t width = std::int64_t{box.max.x} - box.min.x + 1;
  const std::int64_t height = std::int64_t{box.max.y} - box.min.y + 1;
  // Sides beyond the limit are refused before they are narrowed to an image size.
  const bool fits = width <= kMaxImageSide && height <= kMaxImageSide &&
                    withinImageLimits({static_cast<int>(width), static_cast<int>(height)});
  if (fits) return std::nullopt;
  return windowTooLarge(which, width, height);
}

std::optional<std::string> partProblem(exr_const_context_t context, int part) {
  exr_attr_box2i_t data{};
  exr_attr_box2i_t display{};
  if (exr_get_data_window(context, part, &data) != EXR_ERR_SUCCESS ||
      exr_get_display_window(context, part, &display) != EXR_ERR_SUCCESS) {
    return "damaged EXR image (a part without its windows)";
  }
  if (std::optional<std::string> problem = windowProblem("data", data)) return problem;
  if (std::optional<std::string> problem = windowProblem("display", display)) return problem;
  std::uint64_t chunkBytes = 0;
  // A chunk is the block that is decompressed as a whole. One tile of 8192 × 8192 pixels with four
  // float channels unpacks to exactly 1 << 30 bytes and still passes; a fifth channel would not.
  if (exr_get_chunk_unpacked_size(context, part, &chunkBytes) == EXR_ERR_SUCCESS &&
      chunkBytes > kMaxExrChunkBytes) {
    return "its blocks of pixels unpack to " + std::to_string(chunkBytes) +
           " bytes each (at most " + std::to_string(kMaxExrChunkBytes) + ")";
  }
  return std::nullopt;
}

// The file through pread, for OpenEXR's own header parser: the stream's position stays put.
class PreadStream : public Imf::IStream {
 public:
  explicit PreadStream(std::FILE* stream)
      : Imf::IStream("plate"),
        stream_(stream),
        size_(static_cast<std::uint64_t>(fileSize(nullptr, stream))) {}

  bool read(char bytes[], int count) override {
    // Checked against the size taken at construction, so a header that claims more bytes than the
    // file has ends in an exception.
    if (count < 0 || position_ + static_cast<std::uint64_t>(count) > size_) {
      throw Iex::InputExc("early end of file");
    }
    if (readAt(nullptr, stream_, bytes, static_cast<std::uint64_t>(count), position_, nullptr) !=
        count) {
      throw Iex::InputExc("read error");
    }
    position_ += static_cast<std::uint64_t>(count);
    // False tells OpenEXR that the last byte has been read; it is not an error, as failures throw.
    return position_ < size_;
  }
  std::uint64_t tellg() override { return position_; }
  void seekg(std::uint64_t position) override { position_ = position; }

 private:
  std::FILE* stream_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
};

// Puts the C++ library's box into the core library's struct, so that one rule judges the windows
// from both parsers.
std::optional<std::string> boxProblem(const char* which, const Imath::Box2i& box) {
  exr_attr_box2i_t window{};
  window.min.x = box.min.x;
  window.min.y = box.min.y;
  window.max.x = box.max.x;
  window.max.y = box.max.y;
  return windowProblem(which, window);
}

// OpenImageIO opens EXR files with OpenEXR's C++ library, whose header parser can read a damaged
// header otherwise than the core library does; its windows are checked as it reads them.
std::optional<std::string> imfHeaderProblem(std::FILE* stream) {
  constexpr int kMaxParts = 1024;
  try {
    PreadStream in(stream);
    std::array<char, 8> start{};
    // The magic number and the version field, four bytes each. The magic number is not compared
    // here; the core library's parse in exrHeaderProblem does that.
    in.read(start.data(), static_cast<int>(start.size()));
    std::int32_t version = 0;
    std::memcpy(&version, start.data() + 4, sizeof version);
    // readFrom takes the version by reference and may change it, so it gets a copy and `version`
    // keeps the file's own flags for isMultiPart.
    int versionField = version;
    for (int part = 0; part < kMaxParts; ++part) {
      Imf::Header header;
      header.readFrom(in, versionField);
      if (std::optional<std::string> problem = boxProblem("data", header.dataWindow()))
        return problem;
      if (std::optional<std::string> problem = boxProblem("display", header.displayWindow()))
        return problem;
      // A file with a single part has one header and no empty header after it, so looking for the
      // end of a list would read into the chunk offsets.
      if (!Imf::isMultiPart(version)) return std::nullopt;
      char next = 0;
      const std::uint64_t at = in.tellg();
      in.read(&next, 1);
      if (next == 0) return std::nullopt;  // the empty header that ends the list
      // The byte was the first letter of the next header's first attribute name, so it is put back
      // for readFrom.
      in.seekg(at);
    }
    // Reached only when header 1024 is followed by yet another; a file of exactly 1024 parts
    // returns at its empty header in the last pass.
    return "damaged EXR image (more than " + std::to_string(kMaxParts) + " parts)";
  } catch (const std::exception& error) {
    return std::string("damaged EXR image (") + error.what() + ")";
  }
}

}  // namespace

std::optional<std::string> exrHeaderProblem(std::FILE* stream) {
  if (std::optional<std::string> problem = imfHeaderProblem(stream)) return problem;
  exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
  init.user_data = stream;
  init.read_fn = readAt;
  init.size_fn = fileSize;
  // With these limits the core library refuses a larger tile while it parses, so partProblem need
  // not look at tile sizes.
  init.max_tile_width = kMaxExrTileSide;
  init.max_tile_height = kMaxExrTileSide;
  init.flags = EXR_CONTEXT_FLAG_SILENT_HEADER_PARSE;
  exr_context_t raw = nullptr;
  const exr_result_t started = exr_start_read(&raw, "plate", &init);
  // Takes ownership before the result is looked at, so each return below releases the context; a
  // null one is never handed to exr_finish.
  const ExrContext context(raw);
  if (started != EXR_ERR_SUCCESS) {
    return std::string("damaged EXR image (") + exr_get_default_error_message(started) + ")";
  }
  int parts = 0;
  if (exr_get_count(context.get(), &parts) != EXR_ERR_SUCCESS)
    return "damaged EXR image (no parts)";
  for (int part = 0; part < parts; ++part) {
    if (std::optional<std::string> problem = partProblem(context.get(), part)) return problem;
  }
  return std::nullopt;
}

}  // namespace tavrin::cli
