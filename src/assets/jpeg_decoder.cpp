// JPEG decoding with libjpeg. The library reports errors through a callback that must not
// return, so it leaves by longjmp: only the two small functions that call setjmp below are ever
// jumped out of, and they hold nothing that needs destroying. Everything with a destructor
// lives outside them, and no C++ exception is thrown through the library's frames.
#ifndef _WIN32

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs for its types.
#include <jerror.h>

#include "assets/image_decoder.h"

namespace tavrin {
namespace {

// Scans beyond any real progressive image; each one is a pass over the whole image.
constexpr int kMaxScans = 100;
// Coefficients kept for a progressive image: 64 two-byte values per block of 64 pixels, for up
// to four full-resolution components; the library's other buffers fit in the margin.
constexpr std::uint64_t kCoefficientBytesPerPixel = 8;
constexpr std::uint64_t kMemoryMargin = 64ull << 20;
constexpr std::uint64_t kPadding = 32;  // the largest MCU side

struct Session {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf failure{};

  Session();
  ~Session() { jpeg_destroy_decompress(&info); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

Session& sessionOf(j_common_ptr info) {
  // client_data is set to the session before the library can call back.
  return *static_cast<Session*>(info->client_data);
}

[[noreturn]] void fail(j_common_ptr info) { std::longjmp(sessionOf(info).failure, 1); }

// Warnings about the image data (a truncated file, a corrupt entropy code, a broken
// progression) end the decode instead of leaving grey or garbled rows; those about metadata the
// decoder does not use are ignored, like every trace message.
void onMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  switch (info->err->msg_code) {
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
      return;
    default:
      fail(info);
  }
}

void silent(j_common_ptr) {}

void onProgress(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) fail(info);
}

// The library keeps client_data when it creates the decompressor, so the callbacks find the
// session even for an error raised while creating it.
Session::Session() {
  info.err = jpeg_std_error(&errors);
  info.client_data = this;
  errors.error_exit = fail;
  errors.emit_message = onMessage;
  errors.output_message = silent;
  progress.progress_monitor = onProgress;
}

// Reads everything up to the first scan. False on any error.
bool readHeader(Session& session, std::span<const std::uint8_t> file) {
  if (setjmp(session.failure) != 0) return false;
  jpeg_create_decompress(&session.info);
  session.info.progress = &session.progress;
  jpeg_mem_src(&session.info, file.data(), static_cast<unsigned long>(file.size()));
  return jpeg_read_header(&session.info, TRUE) == JPEG_HEADER_OK;
}

// The colour of one pixel of inverted CMYK, as Adobe's applications store it.
void cmykToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb) {
  const unsigned k = cmyk[3];
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>((cmyk[c] * k + 127) / 255);
}

// Decodes the pixels into rgb, row by row; cmykRow holds a row of four-component pixels when
// the image is CMYK. False on any error.
bool readPixels(Session& session, std::uint8_t* rgb, std::uint8_t* cmykRow) {
  if (setjmp(session.failure) != 0) return false;
  jpeg_decompress_struct& info = session.info;
  jpeg_start_decompress(&info);
  const unsigned components = cmykRow != nullptr ? 4 : 3;
  if (info.output_components != static_cast<int>(components) ||
      info.output_width != info.image_width || info.output_height != info.image_height) {
    return false;
  }
  const std::size_t stride = std::size_t{info.output_width} * 3;
  while (info.output_scanline < info.output_height) {
    std::uint8_t* out = rgb + stride * info.output_scanline;
    JSAMPROW row = cmykRow != nullptr ? cmykRow : out;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    if (cmykRow == nullptr) continue;
    for (std::size_t x = 0; x < info.output_width; ++x) cmykToRgb(cmykRow + 4 * x, out + 3 * x);
  }
  return jpeg_finish_decompress(&info) == TRUE;
}

}  // namespace

RgbImage decodeJpeg(std::span<const std::uint8_t> file) {
  Session session;
  if (!readHeader(session, file)) {
    // The frame header, once read whole, has set the size; the component count is read last.
    const bool sized = session.info.num_components > 0;
    refuseImage(sized ? session.info.image_width : 0, sized ? session.info.image_height : 0);
  }

  RgbImage image = allocateRgbImage(session.info.image_width, session.info.image_height);
  const bool cmyk =
      session.info.jpeg_color_space == JCS_CMYK || session.info.jpeg_color_space == JCS_YCCK;
  session.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  const std::uint64_t paddedPixels =
      (std::uint64_t{session.info.image_width} + kPadding) *
      (std::uint64_t{session.info.image_height} + kPadding);
  session.info.mem->max_memory_to_use =
      static_cast<long>(paddedPixels * kCoefficientBytesPerPixel + kMemoryMargin);
  std::vector<std::uint8_t> cmykRow(cmyk ? std::size_t{session.info.image_width} * 4 : 0);
  if (!readPixels(session, image.pixels.data(), cmyk ? cmykRow.data() : nullptr)) {
    refuseImage(image.width, image.height);
  }
  return image;
}

}  // namespace tavrin

#endif  // _WIN32
