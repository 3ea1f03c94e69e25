#pragma once

// Images: the tool's float image, image files read and written by name (EXR through OpenEXR,
// the rest through OpenImageIO's codec), the plates a run names, proxies and mattes made from
// them, the made-up test plate, and the limits every size is checked against.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colour.h"
#include "common/replace_file.h"
#include "foundation/uninitialised_allocator.h"
#include "wording.h"

namespace tavrin::cli {

struct ImageSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// "1920x1080", as the options write sizes.
std::string sizeText(ImageSize size);

using Rgba = std::array<float, 4>;

// RGBA float pixels, row 0 at the top as image files store them (OpenFX images count rows
// from the bottom: see flipRows).
class FloatImage {
 public:
  static constexpr int kChannels = 4;

  FloatImage() = default;
  // Throws std::invalid_argument for a negative size.
  FloatImage(ImageSize size, Rgba fill = {0, 0, 0, 0});

  int width() const { return size_.width; }
  int height() const { return size_.height; }
  ImageSize size() const { return size_; }

  std::span<float, kChannels> pixel(int x, int y);
  std::span<const float, kChannels> pixel(int x, int y) const;
  // Makes the image `size` keeping its storage where it can, for a caller that writes every
  // sample: the samples are left as they were, and a larger size's new ones are unset.
  void resize(ImageSize size);
  std::span<float> row(int y);
  std::span<const float> row(int y) const;
  // Every channel of every pixel, top row first.
  std::span<float> samples() { return samples_; }
  std::span<const float> samples() const { return samples_; }

 private:
  std::size_t offset(int x, int y) const;

  ImageSize size_;
  foundation::UnsetVector<float> samples_;
};

// Reverses the row order in place: top-down file order to OpenFX bottom-up order and back.
void flipRows(FloatImage& image);

// An image as a file holds it: the pixels of its data window, placed in its display window
// (the picture's frame). Pixels of the display window outside the data window are transparent
// black; data outside the display window is kept but never shown.
struct FileImage {
  ImageSize display;
  int left = 0;  // the data window's top-left corner, in display pixels from the top left
  int top = 0;
  FloatImage data;
  bool premultiplied = true;  // false when the file stores straight (unassociated) colour
  double pixelAspect = 1;     // a pixel's width over its height, as the file says

  // Pixel (x, y) of the display window, row 0 at the top.
  Rgba at(int x, int y) const;
  // Whether the data window covers the display window with alpha exactly 1 everywhere.
  bool opaque() const;
};

// The largest images the plug-in takes (its image and render-window checks): at most 65536
// pixels on a side and 2^28 pixels in all. The tool holds nothing larger, so a size is checked
// against these before any memory is spent on it.
inline constexpr int kMaxImageSide = 65536;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 28;

inline std::int64_t pixelCount(ImageSize size) { return std::int64_t{size.width} * size.height; }

inline bool withinImageLimits(ImageSize size) {
  return size.width >= 1 && size.height >= 1 && size.width <= kMaxImageSide &&
         size.height <= kMaxImageSide && pixelCount(size) <= kMaxImagePixels;
}

// "<which> window WxH is too large (at most … pixels a side and … in all)".
std::string windowTooLarge(std::string_view which, std::int64_t width, std::int64_t height);

// "<what> WxH needs N bytes (G GiB), more memory than is available", for RGBA floats of `size`.
std::string memoryShortage(std::string_view what, ImageSize size);

// Runs `allocate`, which makes an image of `size`; a std::bad_alloc from it becomes IoFailure
// memoryShortage(what, size), so that running out of memory is an I/O failure (status 3) that
// says what was too large.
template <typename Allocate>
auto withMemoryFor(std::string_view what, ImageSize size, Allocate allocate) {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    throw IoFailure(memoryShortage(what, size));
  }
}

// The image formats the tool reads (and the two it writes), known by the file name's extension.
struct FileFormat {
  std::string_view label;       // "PNG", for messages
  std::string_view article;     // "a" or "an", before the label
  std::string_view readerName;  // the OpenImageIO format that decodes it
  bool writable = false;
  bool premultiplied = false;  // always premultiplied colour (EXR); else as the file says
  // Whether the first bytes are this format's signature.
  bool (*signature)(std::span<const unsigned char> head) = nullptr;
};

// By extension, in any case: .exr, .png, .jpg/.jpeg, .tif/.tiff, .dpx.
std::optional<FileFormat> formatOf(const std::filesystem::path& file);

// The longest signature `signature` looks at.
inline constexpr std::size_t kSignatureBytes = 4;

// Reading and writing images by the file name's extension (case-insensitive): .exr, .png,
// .jpg/.jpeg, .tif/.tiff and .dpx for reading; .exr and .png for writing. Samples are linear as
// stored: 8-bit files read as value/255 and 16-bit ones as value/65535, with no transfer
// function. The first image of a file with several is read.
//
// Every failure is a UserError of one line naming the file:
//   cannot read '<file>': no such file | it is a folder | not a regular file | larger than 4 GiB
//     | not a PNG image | damaged PNG image (...) | display window 20000x20000 is too large (...)
//     | no R, G, B, A or Y channel (it has Z)
//     | unsupported image format (use ...)
//   cannot write '<file>': folder '<folder>' does not exist | unsupported image format (...)
//     | the name is too long (...) (the path, a part of it, or the file name with the room its
//     temporary name needs)
// except that a failure to write is an IoFailure ("cannot write '<file>': <system reason>").

// The whole image, checked from its header before its pixels are read: both windows at most
// kMaxImagePixels, the pixels held only for the data window. Channels are taken by name: R, G,
// B and A, or Y (grey, filling R, G and B) with A; missing colour channels are 0 and a missing
// alpha is 1. A file with none of these is refused ("no R, G, B, A or Y channel (it has …)"). EXR
// holds premultiplied colour; PNG, TIFF and DPX files with alpha say whether theirs is straight.
FileImage readImage(const std::filesystem::path& file);

// What the header says of the picture: its display window and its pixels' aspect ratio.
struct ImageHeader {
  ImageSize display;
  double pixelAspect = 1;
  friend bool operator==(const ImageHeader&, const ImageHeader&) = default;
};

// The pixel aspect ratios a plate may have (EXR pixelAspectRatio, PNG pHYs, DPX and TIFF
// resolutions, JPEG density; none or 0 is 1): 2 for an anamorphic 2× squeeze.
inline constexpr double kMinPixelAspect = 0.1;
inline constexpr double kMaxPixelAspect = 10;

// The header alone, with every check readImage makes first; a pixel aspect ratio outside
// kMinPixelAspect … kMaxPixelAspect is refused ("pixel aspect ratio 40 is outside 0.1 … 10").
ImageHeader readImageHeader(const std::filesystem::path& file);
// Its display window's size.
ImageSize readImageSize(const std::filesystem::path& file);

// Whether the name ends in .exr, in any case.
bool isExrName(const std::filesystem::path& file);

// The EXR compression methods OpenEXR offers, in its own order.
enum class ExrCompression { None, Rle, Zips, Zip, Piz, Pxr24, B44, B44a, Dwaa, Dwab };

struct ExrCodec {
  ExrCompression compression;
  const char* name;  // as --compression takes it
  const char* loss;  // what it loses, empty when every value is kept
};

// Zip and zips are written at zlib's level 1 (OpenEXR's default is 4): every reader opens them
// alike, and a UHD frame of sky takes about a fifth less time for a sixth more bytes.
inline constexpr std::array<ExrCodec, 10> kExrCodecs{{
    {ExrCompression::None, "none", ""},
    {ExrCompression::Rle, "rle", ""},
    {ExrCompression::Zips, "zips", ""},
    {ExrCompression::Zip, "zip", ""},
    {ExrCompression::Piz, "piz", ""},
    {ExrCompression::Pxr24, "pxr24", "32-bit floats rounded to 24 bits; exact with --half"},
    {ExrCompression::B44, "b44", "lossy with --half; 32-bit floats stored uncompressed"},
    {ExrCompression::B44a, "b44a", "lossy with --half; 32-bit floats stored uncompressed"},
    {ExrCompression::Dwaa, "dwaa", "lossy"},
    {ExrCompression::Dwab, "dwab", "lossy"},
}};

struct WriteOptions {
  bool halfFloat = false;   // EXR samples as 16-bit half floats instead of 32-bit floats
  ExrCompression compression = ExrCompression::Zip;
  double pixelAspect = 1;   // a pixel's width over its height
  ImageColour colour = {};  // EXR: the chromaticities (and acesImageContainerFlag) attributes
};

// EXR: RGBA with the values as given, compressed as the options say, its pixelAspectRatio the
// options', with the chromaticities of `options.colour` when it has primaries. PNG: 8-bit RGBA,
// values clamped to 0…1 and rounded (NaN → 0), with a pHYs chunk of the pixel aspect ratio when it
// is not 1. Nothing is left at the file's place when writing fails (see replaceFile).
void writeImage(const std::filesystem::path& file, const FloatImage& image,
                WriteOptions options = {});

// Throws the UserError writeImage would give for an extension it cannot write, a missing folder
// or something other than a file in the way, and IoFailure for a folder that cannot be written
// (each folder tried once), so that a run can refuse before rendering.
void requireWritableImageNames(std::span<const std::filesystem::path> files);

// The same checks one name at a time, for names made on demand (a long run's frames): each
// folder is tried once, and only the folders are kept.
class WritableImageNames {
 public:
  void require(const std::filesystem::path& file);

 private:
  std::set<std::filesystem::path> triedFolders_;
};

using tools::folderOf;
using tools::OpenFile;

// Throws UserError "cannot write '<file>': folder '<folder>' does not exist" (or is not a
// folder), "... the name is too long (...)" for a name the system would refuse as too long, or
// "... is not a regular file" when something other than a file (a folder, a device) has the
// name, so that a run can refuse before any work is done.
void requireOutputFolder(const std::filesystem::path& file);

// Creates and removes a hidden file beside `file`: throws IoFailure "cannot write '<file>':
// folder '<folder>' is not writable (<system reason>)" when that fails (a read-only disk, no
// permission).
void requireWritableFolder(const std::filesystem::path& file);

// tools::replaceFile after the checks of requireOutputFolder; no temporary file stays behind,
// not even when SIGINT or SIGTERM ends the run (see removePartialFilesOnSignal). Throws
// UserError as requireOutputFolder does, and IoFailure "cannot write '<file>': <reason>" when
// creating, writing or renaming fails.
void replaceFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& write);

// The largest input file the tool reads.
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t{4} << 30;

// A file a user named, opened for reading. It must be a regular file of at most kMaxInputBytes:
// the name is opened without blocking (a FIFO or device never stalls the open) and the opened
// file itself is checked, so what is read is what was checked. Throws UserError
// "cannot read '<file>': no such file | it is a folder | not a regular file | larger than
// 4 GiB | <system reason>".
OpenFile openRegularFile(const std::filesystem::path& file);

// Writes `image` to `stream` as a scanline EXR file, RGBA, compressed as `options` say, as 32-bit
// floats or (halfFloat) 16-bit half floats rounded to nearest, with the options' pixel aspect ratio
// and colour attributes. OpenEXR compresses the blocks on its thread pool, one thread per usable
// processor, reading float samples where they are (half floats a band of rows at a time). Throws
// std::runtime_error when encoding or writing fails.
void writeExr(std::FILE* stream, const FloatImage& image, const WriteOptions& options);

// Reads the headers of every part of the EXR file open in `stream`, with both of OpenEXR's header
// parsers (the C++ library's, which OpenImageIO opens the file with, and the core library's),
// neither of which allocates image buffers, and says what makes the file too large to open: a
// data or display window beyond the image limits, a tile beyond kMaxExrTileSide, a chunk that
// unpacks to more than kMaxExrChunkBytes, or headers that do not parse ("damaged EXR image (…)").
// Nothing when every header is within the limits. The stream's position is left as it was.
std::optional<std::string> exrHeaderProblem(std::FILE* stream);

inline constexpr int kMaxExrTileSide = 8192;
inline constexpr unsigned long long kMaxExrChunkBytes = 1ULL << 30;

// The image coding done through OpenImageIO: reading plates, writing PNG files and resampling
// plates for proxy renders. OpenImageIO's libraries and theirs take a few tenths of a second to
// load, so the program keeps them in a module of their own (tavrin-render-images.so, beside it)
// and loads it only when a run needs one of these; tests link them in directly. Each function
// throws what the function above it serves documents.
struct ImageCodec {
  FileImage (*readImage)(const std::filesystem::path& file);
  ImageHeader (*readImageHeader)(const std::filesystem::path& file);
  // PNG samples of `image` into `stream`, for `file` (named in messages).
  void (*writePng)(const std::filesystem::path& file, const FloatImage& image, double pixelAspect,
                   std::FILE* stream);
  void (*resample)(const FileImage& image, FloatImage& into);
};

// The codec of this program: loaded on first use, or linked in.
const ImageCodec& imageCodec();

// The display window at another size, each new pixel the area-weighted mean of the pixels it
// covers (transparent black outside the data window): how a host makes proxy images of its
// plates.
FloatImage proxyImage(const FileImage& image, ImageSize size);
// The same into `into`, at its size, reusing its storage.
void proxyImage(const FileImage& image, FloatImage& into);

// Premultiplied colour to straight colour, as PNG files store it: colour divided by alpha where
// alpha is above 0, and 0 where it is not.
void unpremultiply(FloatImage& image);

// A pixel of a holdout matte as alpha only (colour 0): the pixel's alpha, or, for a plate opaque
// everywhere (`byBrightness`: a file without alpha), its Rec.709 luminance, so that white
// protects.
Rgba mattePixel(const Rgba& pixel, bool byBrightness);

// Sets every sample to `value`, in pieces shared out among the process's workers
// (foundation::boundedParallel): a frame-sized buffer's first touch (its page faults) is most
// of the cost, and it spreads like the copying.
void parallelFill(std::span<float> samples, float value);

// The processors this process may run on, which a CPU affinity (taskset, a container) limits;
// at least 1.
int usableProcessors();

// A made-up plate for trying the compositing modes: a dusk sky from deep blue at the top to a
// warm glow at the bottom, with a few stars (the same ones for the same size). Opaque; the
// values are display-referred (sRGB-encoded), as an 8-bit plate's are.
FloatImage testPlate(ImageSize size);

// One frame of a plate as a host hands it on: its file's pixels, top row first.
using PlateFrame = FileImage;

// A plate named on the command line: one still file for every frame, or a numbered sequence.
class Plate {
 public:
  // `option` names it in messages ("--source").
  Plate(std::string name, std::string option);

  const std::string& option() const { return option_; }
  std::filesystem::path file(int frame) const;
  // Whether the name holds a frame number; a still serves every frame.
  bool isSequence() const;

  // Reads the header of every frame's file, before anything is rendered. Throws UserError for a
  // file that is missing, unreadable or too large and for one whose size or pixel aspect ratio
  // differs from the first's. Returns the size they share.
  ImageSize check(std::span<const int> frames) const;
  // The pixel aspect ratio of the frame's file, from its header.
  double pixelAspect(int frame) const;

  // Throws UserError (or IoFailure, for a frame larger than the memory) as readImage does,
  // naming the option.
  PlateFrame read(int frame) const;

 private:
  template <typename Read>
  auto named(Read read) const;

  std::string name_;
  std::string option_;
};

}  // namespace tavrin::cli

// The one symbol the image module exports: its codec.
extern "C" const tavrin::cli::ImageCodec* tavrinImageCodec();
