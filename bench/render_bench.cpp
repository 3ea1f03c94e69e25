// Rasterisation of the default look over the generated sky with the shipped albedo map: one
// band of the render action and a whole 1080p frame in such bands. Every iteration renders
// the workload twice, on the calling thread alone and with the whole worker pool, so that
// the speed-up compares runs made side by side on a shared, noisy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "foundation/slot_pool.h"
#include "render/rasterise.h"
#include "render/renderer.h"

namespace {

namespace fs = std::filesystem;
using tavrin::Pixel;

constexpr std::int32_t frameWidth = 1920;
constexpr std::int32_t frameHeight = 1080;
constexpr std::int32_t bandRows = 32;  // the render action's band height

// This file sits in bench/ beside resources/ in the source tree.
fs::path shippedAlbedo() {
  return fs::path(__FILE__).parent_path().parent_path() / "resources" / "moon-albedo.jpg";
}

// The loader reads a resources folder, so the map is staged in a private temporary one.
std::shared_ptr<const tavrin::Assets> loadShippedAssets() {
  const fs::path folder =
      fs::temp_directory_path() / ("tavrin-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  struct Removal {
    fs::path folder;
    ~Removal() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removal{folder};
  fs::copy_file(shippedAlbedo(), folder / "moon-albedo.jpg");
  return tavrin::loadAssets(folder.string());
}

const tavrin::Renderer& defaultLook() {
  static const tavrin::Renderer renderer = [] {
    // The default look, pinned to the generated sky at Standard sampling.
    tavrin::Settings look;
    look.output = tavrin::option(tavrin::Output::generatedSky);
    look.quality = tavrin::option(tavrin::Quality::standard);
    return tavrin::Renderer(look, {0, 0, frameWidth, frameHeight, 1, 1, 1, 0}, loadShippedAssets());
  }();
  return renderer;
}

// Renders rows [firstRow, firstRow + rows) of the frame in bands, as the render action does.
void renderRows(const tavrin::Renderer& renderer, std::int32_t firstRow, std::int32_t rows,
                std::vector<Pixel>& band) {
  for (std::int32_t y = firstRow; y < firstRow + rows; y += bandRows) {
    const std::int32_t height = std::min(bandRows, firstRow + rows - y);
    tavrin::renderLayer(renderer, 0, y, frameWidth, height, band.data(), {});
    benchmark::DoNotOptimize(band.data());
  }
}

// Seconds to render the rows with at most `slots` extra threads.
double secondsWith(std::uint32_t slots, const tavrin::Renderer& renderer, std::int32_t firstRow,
                   std::int32_t rows, std::vector<Pixel>& band) {
  auto& pool = foundation::bounded_parallel_detail::available();
  const std::uint32_t whole = pool.exchange(slots);
  const auto start = std::chrono::steady_clock::now();
  renderRows(renderer, firstRow, rows, band);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  pool.store(whole);
  return elapsed.count();
}

void renderBenchmark(benchmark::State& state, std::int32_t firstRow, std::int32_t rows) {
  const tavrin::Renderer* renderer = nullptr;
  try {
    renderer = &defaultLook();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  std::vector<Pixel> band(static_cast<std::size_t>(frameWidth) * bandRows);
  const std::uint32_t workers = foundation::bounded_parallel_detail::available().load();
  double alone = 0;
  double shared = 0;
  for (auto _ : state) {
    alone += secondsWith(0, *renderer, firstRow, rows, band);
    const double once = secondsWith(workers, *renderer, firstRow, rows, band);
    shared += once;
    state.SetIterationTime(once);
  }
  const double pixels =
      static_cast<double>(frameWidth) * rows * static_cast<double>(state.iterations());
  state.counters["threads"] = workers + 1;
  state.counters["Mpx/s"] = pixels / shared / 1e6;
  state.counters["Mpx/s 1 thread"] = pixels / alone / 1e6;
  state.counters["speed-up"] = alone / shared;
}

// The band through the Moon (disc centre at 0.72 of the height): the costliest band.
void BM_RenderBand(benchmark::State& state) { renderBenchmark(state, 762, bandRows); }
void BM_RenderFrame(benchmark::State& state) { renderBenchmark(state, 0, frameHeight); }

BENCHMARK(BM_RenderBand)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
