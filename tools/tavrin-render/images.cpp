/*
 * Turns file names into pixels and pixels into files for the tool. Formats are chosen by
 * extension; decoding, resampling and PNG encoding go to the codec behind imageCodec(), EXR
 * encoding to writeExr. An output's name and folder are checked before replaceFile hands the
 * encoder a stream on a temporary file, so the checks must stay ahead of it. A plate combines a
 * name pattern with a frame number and puts its option in front of read errors. The rest works on
 * pixels in memory: proxies, mattes, buffer filling and a generated test plate.
 */
#include "images.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/file_descriptor.h"
#include "common/file_identity.h"
#include "foundation/bounded_parallel.h"
#include "foundation/colour.h"
#include "frames.h"
#include "wording.h"

namespace tavrin::cli {

// --- Float images ---

std::string sizeText(ImageSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

FloatImage::FloatImage(ImageSize size, Rgba fill) : size_(size) {
  if (size.width < 0 || size.height < 0) throw std::invalid_argument("negative image size");
  // Both sides are widened before multiplying: 65536 x 65536 would not fit an int.
  const std::size_t pixels =
      static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  // UnsetVector leaves new floats unset, so the loop below has to write all of them.
  samples_.resize(pixels * kChannels);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::copy(fill.begin(), fill.end(),
              samples_.begin() + static_cast<std::ptrdiff_t>(i * kChannels));
  }
}

// The size is checked before any member changes, so a refused size leaves the image as it was.
// After a change of width the kept samples belong to other pixels.
void FloatImage::resize(ImageSize size) {
  if (size.width < 0 || size.height < 0) throw std::invalid_argument("negative image size");
  size_ = size;
  samples_.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) *
                  kChannels);
}

// Index of the pixel's red sample: at width 10, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92.
// Nothing is range-checked; x and y must lie inside the image.
std::size_t FloatImage::offset(int x, int y) const {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width) +
          static_cast<std::size_t>(x)) *
         kChannels;
}

std::span<float, FloatImage::kChannels> FloatImage::pixel(int x, int y) {
  return std::span<float, kChannels>(samples_.data() + offset(x, y), kChannels);
}

std::span<const float, FloatImage::kChannels> FloatImage::pixel(int x, int y) const {
  return std::span<const float, kChannels>(samples_.data() + offset(x, y), kChannels);
}

std::span<float> FloatImage::row(int y) {
  return std::span<float>(samples_).subspan(offset(0, y),
                                            static_cast<std::size_t>(size_.width) * kChannels);
}

std::span<const float> FloatImage::row(int y) const {
  return std::span<const float>(samples_).subspan(
      offset(0, y), static_cast<std::size_t>(size_.width) * kChannels);
}

// Swaps from both ends towards the middle: with 5 rows, 0 and 4, then 1 and 3, and row 2 stays. An
// empty image starts with bottom at -1 and is left alone.
void flipRows(FloatImage& image) {
  for (int top = 0, bottom = image.height() - 1; top < bottom; ++top, --bottom) {
    std::ranges::swap_ranges(image.row(top), image.row(bottom));
  }
}

// --- File images ---

Rgba FileImage::at(int x, int y) const {
  // From display to data coordinates: with left = 10, display column 12 is data column 2, and
  // column 5 becomes -5, which is outside and so transparent.
  const int dataX = x - left;
  const int dataY = y - top;
  if (dataX < 0 || dataY < 0 || dataX >= data.width() || dataY >= data.height())
    return {0, 0, 0, 0};
  Rgba pixel;
  std::ranges::copy(data.pixel(dataX, dataY), pixel.begin());
  return pixel;
}

bool FileImage::opaque() const {
  // Besides answering the question for a smaller data window, this keeps the indices below inside
  // the data.
  const bool covers = left <= 0 && top <= 0 && left + data.width() >= display.width &&
                      top + data.height() >= display.height;
  if (!covers) return false;
  // Walks the display window in data coordinates: with top = -8 the first visible row is data row
  // 8. Alpha outside the display window has no say.
  for (int y = -top; y < display.height - top; ++y) {
    const auto row = data.row(y);
    for (int x = -left; x < display.width - left; ++x) {
      // The comparison is exact, so 0.999 or NaN makes the image not opaque.
      if (row[static_cast<std::size_t>(x) * FloatImage::kChannels + 3] != 1.0f) return false;
    }
  }
  return true;
}

// --- Formats ---

std::string windowTooLarge(std::string_view which, std::int64_t width, std::int64_t height) {
  return std::string(which) + " window " + std::to_string(width) + "x" + std::to_string(height) +
         " is too large (at most " + std::to_string(kMaxImageSide) + " pixels a side and " +
         std::to_string(kMaxImagePixels) + " in all)";
}

std::string memoryShortage(std::string_view what, ImageSize size) {
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(pixelCount(size)) * sizeof(float) * FloatImage::kChannels;
  // Tenths of a GiB, rounded to nearest by adding half a GiB before the shift: 10000x10000 needs
  // 1,600,000,000 bytes, which gives 15 and prints as "1.5".
  const std::uint64_t tenthsOfGiB = (bytes * 10 + (std::uint64_t{1} << 29)) >> 30;
  return std::string(what) + " " + sizeText(size) + " needs " + std::to_string(bytes) + " bytes (" +
         std::to_string(tenthsOfGiB / 10) + "." + std::to_string(tenthsOfGiB % 10) +
         " GiB), more memory than is available";
}

namespace {

bool startsWith(std::span<const unsigned char> head, std::initializer_list<unsigned char> bytes) {
  // The length is tested first because std::equal would read past the end of a shorter head; a
  // file that short simply does not match.
  return head.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), head.begin());
}

bool exr(std::span<const unsigned char> h) { return startsWith(h, {0x76, 0x2f, 0x31, 0x01}); }
bool png(std::span<const unsigned char> h) { return startsWith(h, {0x89, 'P', 'N', 'G'}); }
bool jpeg(std::span<const unsigned char> h) { return startsWith(h, {0xff, 0xd8, 0xff}); }
// Classic and big TIFF, either byte order.
bool tiff(std::span<const unsigned char> h) {
  return startsWith(h, {'I', 'I', 42, 0}) || startsWith(h, {'M', 'M', 0, 42}) ||
         startsWith(h, {'I', 'I', 43, 0}) || startsWith(h, {'M', 'M', 0, 43});
}
// The same magic number in big-endian and in little-endian files.
bool dpx(std::span<const unsigned char> h) {
  return startsWith(h, {'S', 'D', 'P', 'X'}) || startsWith(h, {'X', 'P', 'D', 'S'});
}

// The extension is written with its dot and in lower case, since formatOf lower-cases the file's
// before comparing.
struct Named {
  std::string_view extension;
  FileFormat format;
};

// The two flags are writable, then premultiplied. A format marked writable also needs an encoder
// in writeImage.
constexpr FileFormat kExr{"EXR", "an", "openexr", true, true, exr};
constexpr FileFormat kPng{"PNG", "a", "png", true, false, png};
constexpr FileFormat kJpeg{"JPEG", "a", "jpeg", false, false, jpeg};
constexpr FileFormat kTiff{"TIFF", "a", "tiff", false, false, tiff};
constexpr FileFormat kDpx{"DPX", "a", "dpx", false, false, dpx};

constexpr std::array<Named, 7> kFormats{{{".exr", kExr},
                                         {".png", kPng},
                                         {".jpg", kJpeg},
                                         {".jpeg", kJpeg},
                                         {".tif", kTiff},
                                         {".tiff", kTiff},
                                         {".dpx", kDpx}}};

}  // namespace

std::optional<FileFormat> formatOf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // bytes of a non-ASCII name can be as plain char.
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Named& named : kFormats) {
    if (named.extension == extension) return named.format;
  }
  return std::nullopt;
}

// --- Reading and writing by name ---

namespace {

// For requests the user can correct; cannotWrite below has the same wording but throws IoFailure,
// for what the system refuses.
[[noreturn]] void refuseToWrite(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("cannot write " + inQuotes(file) + ": " + reason);
}

[[noreturn]] void cannotWrite(const std::filesystem::path& file, const std::string& reason) {
  throw IoFailure("cannot write " + inQuotes(file) + ": " + reason);
}

// The format the file is written in, by its name.
FileFormat writableFormat(const std::filesystem::path& file) {
  const std::optional<FileFormat> format = formatOf(file);
  if (!format || !format->writable)
    refuseToWrite(file, "unsupported image format (use .exr or .png)");
  return *format;
}

}  // namespace

FileImage readImage(const std::filesystem::path& file) { return imageCodec().readImage(file); }

ImageHeader readImageHeader(const std::filesystem::path& file) {
  return imageCodec().readImageHeader(file);
}

ImageSize readImageSize(const std::filesystem::path& file) { return readImageHeader(file).display; }

bool isExrName(const std::filesystem::path& file) {
  const std::optional<FileFormat> format = formatOf(file);
  return format && format->label == "EXR";
}

void WritableImageNames::require(const std::filesystem::path& file) {
  // The name checks come before the folder probe, so a wrong extension or missing folder is
  // reported as a UserError and nothing is created on disk for it.
  writableFormat(file);
  requireOutputFolder(file);
  // insert reports true for a folder new to the set, so a thousand frames in one folder cost one
  // probe, while the checks above run for each name.
  if (triedFolders_.insert(folderOf(file)).second) requireWritableFolder(file);
}

void requireWritableImageNames(std::span<const std::filesystem::path> files) {
  WritableImageNames names;
  for (const std::filesystem::path& file : files) names.require(file);
}

// EXR files go through OpenEXR and PNG files through the image codec, into the temporary file
// replaceFile gives.
void writeImage(const std::filesystem::path& file, const FloatImage& image, WriteOptions options) {
  // Format and size are settled before replaceFile touches the disk.
  const FileFormat format = writableFormat(file);
  if (image.width() < 1 || image.height() < 1) refuseToWrite(file, "empty image");
  replaceFile(file, [&](std::FILE* stream) {
    // The return keeps EXR from falling through to the PNG encoder, which takes whatever other
    // format kFormats marks writable.
    if (format.label == "EXR") return writeExr(stream, image, options);
    imageCodec().writePng(file, image, options.pixelAspect, stream);
  });
}

// --- Output files ---

namespace {

// The temporary file beside an output is named ".NAME.partial-NNNNNNNNNN".
constexpr std::size_t kTemporaryNameExtra = 20;

// Why the system would refuse the name as too long (ENAMETOOLONG), or nothing: the whole path
// of PATH_MAX bytes or more, a component longer than NAME_MAX, or a file name leaving no room
// for its temporary name.
std::optional<std::string> nameTooLong(const std::filesystem::path& file) {
  const std::size_t length = file.native().size();
  // PATH_MAX counts the terminating null, hence >= here and "at most PATH_MAX - 1" in the message;
  // NAME_MAX below does not count it, hence >.
  if (length >= PATH_MAX) {
    return "the name is too long (" + std::to_string(length) + " bytes; the system takes at most " +
           std::to_string(PATH_MAX - 1) + ")";
  }
  for (const std::filesystem::path& part : file) {
    if (part.native().size() > NAME_MAX) {
      return "the name is too long (a part of it is " + std::to_string(part.native().size()) +
             " bytes; the system takes at most " + std::to_string(NAME_MAX) + " a part)";
    }
  }
  // With a NAME_MAX of 255, a file name of 235 bytes passes and one of 236 is refused, although
  // the system would take the name itself.
  if (const std::size_t name = file.filename().native().size();
      name + kTemporaryNameExtra > NAME_MAX) {
    return "the file name is too long (" + std::to_string(name) + " bytes; at most " +
           std::to_string(NAME_MAX - kTemporaryNameExtra) +
           ", so that the temporary file it is written to first fits)";
  }
  return std::nullopt;
}

}  // namespace

void requireOutputFolder(const std::filesystem::path& file) {
  // Checked first so that an overlong name gets its lengths in the message instead of being
  // reported as a missing folder.
  if (const std::optional<std::string> reason = nameTooLong(file)) refuseToWrite(file, *reason);
  const std::filesystem::path folder = folderOf(file);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    // A file system may take less than PATH_MAX and NAME_MAX allow. This test has to precede the
    // exists call, which overwrites `error`.
    if (error == std::errc::filename_too_long) refuseToWrite(file, "the name is too long");
    const bool exists = std::filesystem::exists(folder, error);
    refuseToWrite(file,
                  "folder " + inQuotes(folder) + (exists ? " is not a folder" : " does not exist"));
  }
  // A name ending in a slash, such as "out/", gets this far when the folder exists.
  if (file.filename().empty()) refuseToWrite(file, "no file name");
  if (const auto reason = tools::notReplaceable(file)) refuseToWrite(file, *reason);
}

void requireWritableFolder(const std::filesystem::path& file) {
  // Owns the probe file's path; nothing below deletes the file, so its removal is left to this
  // object's destructor.
  tools::PartialFile probe(tools::temporaryBeside(file));
  // Cleared so that 0 after a failure means no system error was set, which selects the general
  // wording below.
  errno = 0;
  if (!tools::createFile(probe.path())) {
    // Copied at once, because building the message may change errno.
    const int error = errno;
    cannotWrite(file, "folder " + inQuotes(folderOf(file)) + " is not writable (" +
                          (error != 0 ? std::strerror(error) : "cannot create a file") + ")");
  }
}

void replaceFile(const std::filesystem::path& file, const std::function<void(std::FILE*)>& write) {
  requireOutputFolder(file);
  try {
    tools::replaceFile(file, write);
  } catch (const tools::ReplaceFailure& failure) {
    // ReplaceFailure alone is reworded; any other exception leaving tools::replaceFile reaches the
    // caller unchanged.
    cannotWrite(file, failure.what());
  }
}

// --- Input files ---

namespace {

[[noreturn]] void cannotRead(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("cannot read " + inQuotes(file) + ": " + reason);
}

// Empty when the file may be read. Folders are tested first, as they are not regular files either
// and would get the vaguer message. A file of exactly 4 GiB passes.
std::string reasonOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (static_cast<std::uint64_t>(status.st_size) > kMaxInputBytes) return "larger than 4 GiB";
  return {};
}

}  // namespace

OpenFile openRegularFile(const std::filesystem::path& file) {
  // O_NOCTTY keeps a terminal from becoming the process's controlling terminal, and O_CLOEXEC
  // keeps the descriptor out of programs it starts.
  tools::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) cannotRead(file, errno == ENOENT ? "no such file" : std::strerror(errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) cannotRead(file, std::strerror(errno));
  if (const std::string reason = reasonOf(status); !reason.empty()) cannotRead(file, reason);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // fdopen takes over the descriptor only when it succeeds, so `fd` still closes it on failure.
  OpenFile stream(::fdopen(fd.get(), "rb"));
  if (!stream) cannotRead(file, std::strerror(errno));
  // From here the stream is the sole owner; without the release the descriptor would be closed
  // twice.
  fd.release();
  return stream;
}

// --- Plates ---

// Runs `read`, naming the option in its UserError or IoFailure.
template <typename Read>
auto Plate::named(Read read) const {
  // The result reads "--source: cannot read ...". The exception keeps its type, so callers can
  // still tell a user's mistake from an I/O failure; other types pass through untouched.
  try {
    return read();
  } catch (const UserError& error) {
    throw UserError(option_ + ": " + error.what());
  } catch (const IoFailure& error) {
    throw IoFailure(option_ + ": " + error.what());
  }
}

Plate::Plate(std::string name, std::string option)
    : name_(std::move(name)), option_(std::move(option)) {}

// Stills go through the expansion too, so that %% becomes % in their names.
std::filesystem::path Plate::file(int frame) const { return expandFramePattern(name_, frame); }

bool Plate::isSequence() const { return hasFramePattern(name_); }

// Each header is compared with the first one, exactly, for size and then pixel aspect. An empty
// frame list reads nothing and returns 0x0.
ImageSize Plate::check(std::span<const int> frames) const {
  std::optional<ImageHeader> first;
  std::filesystem::path firstFile;
  for (const int frame : frames) {
    const std::filesystem::path path = file(frame);
    const ImageHeader header = named([&] { return readImageHeader(path); });
    if (!first) {
      first = header;
      firstFile = path;
    } else if (header.display != first->display) {
      throw UserError(option_ + " " + inQuotes(path) + " is " + sizeText(header.display) + " but " +
                      inQuotes(firstFile) + " is " + sizeText(first->display) +
                      ": every frame of a plate must have the same size");
    } else if (header.pixelAspect != first->pixelAspect) {
      throw UserError(option_ + " " + inQuotes(path) + " has pixel aspect ratio " +
                      numberText(header.pixelAspect) + " but " + inQuotes(firstFile) + " has " +
                      numberText(first->pixelAspect) +
                      ": every frame of a plate must have the same pixel aspect ratio");
    }
    // A still gives the same path for every frame, so one header is enough.
    if (!isSequence()) break;
  }
  return first ? first->display : ImageSize{};
}

double Plate::pixelAspect(int frame) const {
  const std::filesystem::path path = file(frame);
  return named([&] { return readImageHeader(path).pixelAspect; });
}

PlateFrame Plate::read(int frame) const {
  const std::filesystem::path path = file(frame);
  return named([&] { return readImage(path); });
}

// --- Proxies and mattes ---

void proxyImage(const FileImage& image, FloatImage& into) { imageCodec().resample(image, into); }

FloatImage proxyImage(const FileImage& image, ImageSize size) {
  // The codec's resample takes no size argument: the target size travels in the image it fills.
  FloatImage result(size);
  proxyImage(image, result);
  return result;
}

void unpremultiply(FloatImage& image) {
  const auto samples = image.samples();
  for (std::size_t i = 0; i < samples.size(); i += FloatImage::kChannels) {
    const float alpha = samples[i + 3];
    // Colour 0.25 at alpha 0.5 becomes 0.5. Zero, negative and NaN alpha all fail the test and
    // give 0; alpha itself is left unchanged.
    for (std::size_t c = 0; c < 3; ++c) samples[i + c] = alpha > 0 ? samples[i + c] / alpha : 0.0f;
  }
}

Rgba mattePixel(const Rgba& pixel, bool byBrightness) {
  if (!byBrightness) return {0, 0, 0, pixel[3]};
  return {0, 0, 0, luminanceOf(RgbOf<float>{pixel[0], pixel[1], pixel[2]})};
}

// --- Parallel fill ---

void parallelFill(std::span<float> samples, float value) {
  constexpr std::size_t kPiece = std::size_t{1} << 18;  // 1 MiB of floats
  // Rounded up so that a remainder gets its own piece: 300,000 samples make two, of 262,144 and
  // 37,856. An empty span makes none. The pieces do not overlap, so the workers need no lock.
  const std::size_t pieces = (samples.size() + kPiece - 1) / kPiece;
  foundation::boundedParallel(
      pieces, 1, [] {},
      [&](std::uint64_t k) {
        const auto piece = samples.subspan(static_cast<std::size_t>(k) * kPiece);
        std::ranges::fill(piece.first(std::min(kPiece, piece.size())), value);
      });
}

int usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The 0 asks about the calling thread. A mask that cannot be read counts as one processor, not
  // as an error.
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}

// --- The test plate ---

namespace {

constexpr Rgba kZenith = {0.04f, 0.07f, 0.20f, 1.0f};
constexpr Rgba kHorizon = {0.62f, 0.40f, 0.30f, 1.0f};
// Added to the fixed minimum below: 1920x1080 gets 12 + 51 = 63 stars.
constexpr int kPixelsPerStar = 40'000;
constexpr int kFewestStars = 12;

// Fixed-seed pseudo-random numbers in [0, 1): the same plate on every machine.
class Random {
 public:
  double next() {
    // A linear congruential step; unsigned overflow wraps, which is the intended modulus of 2^64.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 53 bits, as many as a double holds exactly; the low bits of such a generator
    // repeat soonest. Scaling by 2^-53 keeps the result below 1.
    return static_cast<double>(state_ >> 11) * 0x1.0p-53;
  }

 private:
  // Every new Random starts here, so changing this value or the order of draws in addStars changes
  // the test plate.
  std::uint64_t state_ = 0x7461'7672'696eULL;
};

// From 0 at the top row to 1 at the bottom, brightening quickly near the horizon.
float horizonWeight(int y, int height) {
  // A single row counts as the top, which also avoids dividing by zero.
  const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
  return static_cast<float>(std::pow(t, 2.5));
}

void fillSky(FloatImage& plate) {
  for (int y = 0; y < plate.height(); ++y) {
    const float w = horizonWeight(y, plate.height());
    for (int x = 0; x < plate.width(); ++x) {
      const auto pixel = plate.pixel(x, y);
      for (int c = 0; c < 3; ++c) pixel[c] = kZenith[c] + (kHorizon[c] - kZenith[c]) * w;
      pixel[3] = 1.0f;
    }
  }
}

// A star of `brightness` spread over a 3 × 3 footprint, added to the sky and fading with it.
void addStar(FloatImage& plate, double x, double y, double brightness) {
  // The position is never negative, so truncating finds the pixel that contains it.
  const int column = static_cast<int>(x);
  const int row = static_cast<int>(y);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = column + dx;
      const int py = row + dy;
      if (px < 0 || py < 0 || px >= plate.width() || py >= plate.height()) continue;
      // Measured from pixel centres: a star at the centre of its pixel gives it full brightness,
      // its side neighbours about 0.30 of that and the diagonal ones about 0.09.
      const double distance2 = std::pow(px + 0.5 - x, 2) + std::pow(py + 0.5 - y, 2);
      const float light = static_cast<float>(brightness * std::exp(-1.2 * distance2));
      const auto pixel = plate.pixel(px, py);
      // Clamped so that overlapping stars stay within display range; alpha is not touched.
      for (int c = 0; c < 3; ++c) pixel[c] = std::min(1.0f, pixel[c] + light);
    }
  }
}

void addStars(FloatImage& plate) {
  Random random;
  const int count = kFewestStars + plate.width() * plate.height() / kPixelsPerStar;
  for (int i = 0; i < count; ++i) {
    const double x = random.next() * plate.width();
    // The product of two draws averages a quarter of the height, against half for a single draw.
    const double y = random.next() * random.next() * plate.height();  // more stars high in the sky
    const double brightness = 0.5 + 0.5 * random.next();
    addStar(plate, x, y, brightness * (1.0 - horizonWeight(static_cast<int>(y), plate.height())));
  }
}

}  // namespace

FloatImage testPlate(ImageSize size) {
  FloatImage plate(size);
  // Has to come first: it overwrites every sample, while addStars adds to what is there.
  fillSky(plate);
  addStars(plate);
  return plate;
}

}  // namespace tavrin::cli
