// Prints the largest absolute difference between the RGBA channels of pairs of EXR files of
// the same size, with the file, pixel and channel where it falls, and how many pixels differ
// at all. Usage: max_difference DIR_A DIR_B (every *.exr of DIR_A against its namesake).
#include <ImfArray.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Channel c of pixel (x, y) is at (y * width + x) * 4 + c.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<float> values;  // RGBA, rows top first
};

Image read(const std::string& path) {
  Imf::InputFile file(path.c_str());
  const Imath::Box2i window = file.header().dataWindow();
  Image image;
  // The data window includes both of its ends, hence the + 1: 0 to 1919 is 1920 pixels.
  image.width = window.max.x - window.min.x + 1;
  image.height = window.max.y - window.min.y + 1;
  image.values.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  Imf::FrameBuffer buffer;
  const char* names[] = {"R", "G", "B", "A"};
  for (int c = 0; c < 4; ++c) {
    // OpenEXR finds a pixel from its absolute coordinates, as base + x * xStride + y * yStride, so
    // the base is moved back by the window's corner. With the corner at (2, 1) and width 10, that
    // is (2 + 10) * 16 = 192 bytes, which puts the first pixel on values[c].
    char* origin = reinterpret_cast<char*>(image.values.data() + c) -
                   (static_cast<std::ptrdiff_t>(window.min.x) +
                    static_cast<std::ptrdiff_t>(window.min.y) * image.width) *
                       4 * sizeof(float);
    // Asking for FLOAT makes the library convert half channels; a channel the file lacks is filled
    // with 0.
    buffer.insert(names[c], Imf::Slice(Imf::FLOAT, origin, 4 * sizeof(float),
                                       4 * sizeof(float) * image.width));
  }
  file.setFrameBuffer(buffer);
  file.readPixels(window.min.y, window.max.y);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage and 1 a size mismatch. Differing pixels still end in 0, so
  // they must be read from the output.
  if (argc != 3) {
    std::fprintf(stderr, "usage: max_difference DIR_A DIR_B\n");
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.path().extension() == ".exr") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the output, and the place named on a tie, the
  // same between runs.
  std::sort(files.begin(), files.end());
  double worst = 0;
  std::string where = "nowhere";
  long differing = 0;
  long total = 0;
  for (const auto& a : files) {
    const Image x = read(a.string());
    const Image y = read((std::filesystem::path(argv[2]) / a.filename()).string());
    if (x.width != y.width || x.height != y.height) {
      std::printf("%s: sizes differ\n", a.filename().c_str());
      return 1;
    }
    long here = 0;
    double fileWorst = 0;
    for (std::size_t i = 0; i < x.values.size(); i += 4) {
      bool same = true;
      for (std::size_t c = 0; c < 4; ++c) {
        const float p = x.values[i + c];
        const float q = y.values[i + c];
        // Compares bits, so identical NaNs match, while 0 and -0 make a pixel count as differing
        // with a difference of 0.
        if (std::memcmp(&p, &q, sizeof p) == 0) continue;
        same = false;
        // A NaN on one side would make the difference NaN and slip past the comparisons below, so
        // it counts as infinite.
        const double d = std::isnan(p) || std::isnan(q) ? INFINITY : std::fabs(double{p} - q);
        fileWorst = std::max(fileWorst, d);
        // Strictly greater, so the first of equal differences is the one reported.
        if (d > worst) {
          worst = d;
          // With width 10, i = 92 is pixel 23, printed as (3, 2), counted from the window's
          // corner. Nine digits are enough to tell any two floats apart.
          const std::size_t pixel = i / 4;
          char text[256];
          std::snprintf(text, sizeof text, "%s pixel (%zu, %zu) channel %c: %.9g vs %.9g",
                        a.filename().c_str(), pixel % x.width, pixel / x.width, "RGBA"[c], p, q);
          where = text;
        }
      }
      if (!same) ++here;
    }
    total += static_cast<long>(x.values.size() / 4);
    differing += here;
    if (here > 0) {
      std::printf("%-36s %8ld pixels differ, largest %.3g\n", a.filename().c_str(), here,
                  fileWorst);
    }
  }
  std::printf("%zu files, %ld of %ld pixels differ; largest difference %.3g at %s\n", files.size(),
              differing, total, worst, where.c_str());
  return 0;
}
