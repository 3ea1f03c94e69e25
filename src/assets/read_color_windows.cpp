// Colour map decoding through COM and the Windows Imaging Component.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/color_map.h"
#include "assets/header_size.h"
#include "assets/regular_file.h"
#include "assets/utf8_path.h"

namespace tavrin {
namespace {

// Enters the multithreaded apartment for one decode and leaves it on every way out; a thread
// already in another apartment still decodes, but must not be unbalanced.
class Apartment {
 public:
  Apartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~Apartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;

 private:
  HRESULT result_;
};

// Owns one COM reference.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (object_ != nullptr) object_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  T* operator->() const { return object_; }
  T* get() const { return object_; }
  // The out-parameter of a creating call; only used on an empty reference.
  T** put() { return &object_; }

 private:
  T* object_ = nullptr;
};

[[noreturn]] void invalidTexture() { throw std::runtime_error("Invalid lunar texture"); }

void check(HRESULT result) {
  if (FAILED(result)) invalidTexture();
}

constexpr std::size_t kBytesPerPixel = 4;  // R, G, B, A
// Enough for a JPEG's frame header behind its largest metadata segments.
constexpr std::size_t kHeaderBytes = std::size_t{1} << 20;

// Some decoders refuse a damaged file before they tell its size. Where the file's header
// declares a size out of range, that is still what the file is refused for.
[[noreturn]] void refused(const std::string& path) {
  RegularFile file(path);
  std::vector<std::uint8_t> header(
      static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kHeaderBytes)));
  header.resize(file.read(header));
  if (const auto size = headerSize(header)) checkTextureDimensions(size->width, size->height);
  invalidTexture();
}

}  // namespace

Map readColor(const std::string& path) {
  // Declared in this order so that the references are released converter, frame, decoder,
  // factory, and the apartment is left last.
  const Apartment apartment;
  ComRef<IWICImagingFactory> factory;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  ComRef<IWICFormatConverter> converter;

  if (RegularFile(path).state() != RegularFile::State::opened) check(E_FAIL);
  check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_PPV_ARGS(factory.put())));
  const std::wstring widePath = utf8Path(path).wstring();
  UINT width = 0;
  UINT height = 0;
  if (FAILED(factory->CreateDecoderFromFilename(widePath.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.put())) ||
      FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height))) {
    refused(path);
  }
  checkTextureDimensions(width, height);

  check(factory->CreateFormatConverter(converter.put()));
  check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom));
  const std::size_t stride = std::size_t{width} * kBytesPerPixel;
  std::vector<std::uint8_t> pixels(stride * height, 0);
  check(converter->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(pixels.size()),
                              pixels.data()));
  return linearColorMap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), pixels,
                        kBytesPerPixel);
}

}  // namespace tavrin
