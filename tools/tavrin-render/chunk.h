#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrin::cli {

// --chunk K/N: the K-th (from 1) of N consecutive pieces of a frame range, as even as whole
// frames allow (their sizes differ by one at most; with more pieces than frames some are
// empty). `index` is empty for auto/N: the scheduler's array index names the piece.
struct Chunk {
  std::optional<int> index;
  int count = 1;
};

// The most pieces a range is cut into.
inline constexpr int kMaxChunks = 1'000'000;

// Parses "K/N" or "auto/N" (1 ≤ K ≤ N ≤ kMaxChunks). Throws UserError naming `option`.
Chunk parseChunk(std::string_view text, std::string_view option);

// The piece's frames: [⌊(K−1)·F/N⌋, ⌊K·F/N⌋) of the F frames.
std::span<const int> chunkFrames(std::span<const int> frames, int index, int count);

// An environment variable's value, or nothing.
using Environment = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> processEnvironment(const char* name);

// The chunk's K: the given one, else SLURM_ARRAY_TASK_ID, else TAVRIN_CHUNK. Throws UserError
// when neither is set or the index is not a whole number from 1 to N.
int chunkIndex(const Chunk& chunk, const Environment& environment = processEnvironment);

}  // namespace tavrin::cli
