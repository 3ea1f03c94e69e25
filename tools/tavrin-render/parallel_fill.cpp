/*
 * Fills a buffer with one value by cutting it into near-equal pieces, one for the calling thread
 * and one for each helper.
 */
#include "parallel_fill.h"

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "usable_processors.h"

namespace tavrin::cli {

void parallelFill(std::span<float> samples, float value) {
  constexpr std::size_t kSmallestPiece = std::size_t{1} << 18;  // 1 MiB of floats
  const std::size_t pieces = std::clamp<std::size_t>(samples.size() / kSmallestPiece, 1, static_cast<std::size_t>(usableProcessors()));
  // Rounded up so the pieces cover everything: 1,000,000 samples in 3 pieces give 333,334, and the
  // last piece takes the remaining 333,332.
  const std::size_t size = (samples.size() + pieces - 1) / pieces;
  const auto fillPiece = [&](std::size_t k) {
    const auto piece = samples.subspan(std::min(k * size, samples.size()));
    std::ranges::fill(piece.first(std::min(size, piece.size())), value);
  };
  // The jthreads join on destruction, so the function returns only once each piece is filled.
  std::vector<std::jthread> helpers;
  for (std::size_t k = 1; k < pieces; ++k) {
    try {
      helpers.emplace_back(fillPiece, k);
    } catch (const std::system_error&) {
      fillPiece(k);  // no thread to spare: this one does it
    }
  }
  fillPiece(0);
}

}  // namespace tavrin::cli
