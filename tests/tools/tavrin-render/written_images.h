#pragma once

// Images the tool wrote, read with readers that share no code with it: OpenEXR's own API for
// EXR and libpng for PNG.

#include <png.h>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tavrin-render/images.h"

namespace tavrin::test {

// An EXR file's R, G, B and A as floats, with its sample type, whose data window is its
// display window.
struct WrittenExr {
  cli::FloatImage image;
  Imf::PixelType type = Imf::FLOAT;
  Imf::Compression compression = Imf::NO_COMPRESSION;
};

inline WrittenExr readWrittenExr(const std::filesystem::path& file) {
  Imf::InputFile input(file.c_str());
  const Imath::Box2i window = input.header().dataWindow();
  if (window != input.header().displayWindow())
    throw std::runtime_error("data and display windows differ");
  WrittenExr exr{
      cli::FloatImage({window.max.x - window.min.x + 1, window.max.y - window.min.y + 1}),
      input.header().channels().findChannel("R")->type, input.header().compression()};
  const std::size_t xStride = sizeof(float) * 4;
  Imf::FrameBuffer frame;
  const char* names[] = {"R", "G", "B", "A"};
  for (std::size_t c = 0; c < 4; ++c) {
    if (input.header().channels().findChannel(names[c]) == nullptr)
      throw std::runtime_error("missing channel");
    frame.insert(names[c],
                 Imf::Slice::Make(Imf::FLOAT, exr.image.samples().data() + c, window, xStride,
                                  xStride * static_cast<std::size_t>(exr.image.width())));
  }
  input.setFrameBuffer(frame);
  input.readPixels(window.min.y, window.max.y);
  return exr;
}

// A PNG file as 8-bit RGBA bytes, row by row.
struct WrittenPng {
  cli::ImageSize size;
  std::vector<unsigned char> rgba;
};

inline WrittenPng readWrittenPngBytes(const std::filesystem::path& file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, file.c_str()) == 0)
    throw std::runtime_error(png.message);
  png.format = PNG_FORMAT_RGBA;
  WrittenPng result{{static_cast<int>(png.width), static_cast<int>(png.height)},
                    std::vector<unsigned char>(PNG_IMAGE_SIZE(png))};
  if (png_image_finish_read(&png, nullptr, result.rgba.data(), 0, nullptr) == 0)
    throw std::runtime_error(png.message);
  return result;
}

// A written frame as floats: EXR as stored, PNG as value/255.
inline cli::FloatImage readWritten(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".exr") return readWrittenExr(file).image;
  const WrittenPng png = readWrittenPngBytes(file);
  cli::FloatImage image(png.size);
  std::ranges::transform(png.rgba, image.samples().begin(),
                         [](unsigned char v) { return static_cast<float>(v) / 255.0f; });
  return image;
}

}  // namespace tavrin::test
