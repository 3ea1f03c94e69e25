#include "test_plate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavrin::cli {
namespace {

constexpr Rgba kZenith = {0.04f, 0.07f, 0.20f, 1.0f};
constexpr Rgba kHorizon = {0.62f, 0.40f, 0.30f, 1.0f};
constexpr int kPixelsPerStar = 40'000;
constexpr int kFewestStars = 12;

// Fixed-seed pseudo-random numbers in [0, 1): the same plate on every machine.
class Random {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_ = 0x7461'7672'696eULL;
};

// From 0 at the top row to 1 at the bottom, brightening quickly near the horizon.
float horizonWeight(int y, int height) {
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
  const int column = static_cast<int>(x);
  const int row = static_cast<int>(y);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = column + dx;
      const int py = row + dy;
      if (px < 0 || py < 0 || px >= plate.width() || py >= plate.height()) continue;
      const double distance2 = std::pow(px + 0.5 - x, 2) + std::pow(py + 0.5 - y, 2);
      const float light = static_cast<float>(brightness * std::exp(-1.2 * distance2));
      const auto pixel = plate.pixel(px, py);
      for (int c = 0; c < 3; ++c) pixel[c] = std::min(1.0f, pixel[c] + light);
    }
  }
}

void addStars(FloatImage& plate) {
  Random random;
  const int count = kFewestStars + plate.width() * plate.height() / kPixelsPerStar;
  for (int i = 0; i < count; ++i) {
    const double x = random.next() * plate.width();
    const double y = random.next() * random.next() * plate.height();  // more stars high in the sky
    const double brightness = 0.5 + 0.5 * random.next();
    addStar(plate, x, y, brightness * (1.0 - horizonWeight(static_cast<int>(y), plate.height())));
  }
}

}  // namespace

FloatImage testPlate(ImageSize size) {
  FloatImage plate(size);
  fillSky(plate);
  addStars(plate);
  return plate;
}

}  // namespace tavrin::cli
