// PNG decoding with libpng. Its errors leave by longjmp to the two small functions below that
// call setjmp, which hold nothing that needs destroying; no C++ exception is thrown through the
// library's frames.
#ifndef _WIN32

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "assets/image_decoder.h"

namespace tavrin {
namespace {

// The largest map the loader accepts, also given to the library as its own limit.
constexpr png_uint_32 kMaxWidth = 32768;
constexpr png_uint_32 kMaxHeight = 16384;
// Ancillary chunks are skipped, so only a palette is ever held; these bound the rest.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxCachedChunks = 64;

struct Source {
  std::span<const std::uint8_t> file;
  std::size_t offset = 0;
};

[[noreturn]] void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, std::size_t count) {
  auto& source = *static_cast<Source*>(png_get_io_ptr(png));
  if (count > source.file.size() - source.offset) png_error(png, "truncated");
  std::memcpy(out, source.file.data() + source.offset, count);
  source.offset += count;
}

struct Session {
  Source source;
  png_structp png = nullptr;
  png_infop info = nullptr;

  explicit Session(std::span<const std::uint8_t> file) : source{file} {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~Session() { png_destroy_read_struct(&png, &info, nullptr); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

// Reads everything up to the image data. False on any error.
bool readHeader(Session& session) {
  png_structp png = session.png;
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, &session.source, readBytes);
  png_set_user_limits(png, kMaxWidth, kMaxHeight);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_benign_errors(png, 0);
  // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND is skipped unread.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, session.info);
  return true;
}

// Decodes the pixels as 8-bit RGB into rgb, every interlace pass in turn, then reads to the end
// of the file. False on any error.
bool readPixels(Session& session, std::uint8_t* rgb) {
  png_structp png = session.png;
  png_infop info = session.info;
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_strip_16(png);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != std::size_t{width} * 3) {
    return false;
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y)
      png_read_row(png, rgb + std::size_t{width} * 3 * y, nullptr);
  }
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

RgbImage decodePng(std::span<const std::uint8_t> file) {
  Session session(file);
  if (session.info == nullptr) refuseImage(0, 0);
  // The size is stored as soon as the header is read, even when it is then refused.
  if (!readHeader(session)) {
    refuseImage(png_get_image_width(session.png, session.info),
                png_get_image_height(session.png, session.info));
  }
  RgbImage image = allocateRgbImage(png_get_image_width(session.png, session.info),
                                    png_get_image_height(session.png, session.info));
  if (!readPixels(session, image.pixels.data())) refuseImage(image.width, image.height);
  return image;
}

}  // namespace tavrin

#endif  // _WIN32
