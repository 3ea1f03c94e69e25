#pragma once

// The frames of a run: the range --frames names, the frame numbers in file names, the piece of
// the range a farm task renders, and the progress line drawn while they render.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::cli {

// Parses "N", "A-B" or "A-B:STEP" into the frames it names, in order: A, A+STEP, … up to B
// (B itself only when the step lands on it). Any number may be negative: the '-' right after
// the first number separates it from the second, so "-5--1" is −5 to −1 and "-3-2" is −3 to 2.
// STEP is at least 1; A after B is an empty range. At most kMaxFrames frames.
// Throws UserError naming the text for anything else.
std::vector<int> parseFrameRange(std::string_view text);

inline constexpr int kMaxFrames = 1'000'000;

// Frame numbers in file names. A run of '#' is the frame number zero-padded to the run's
// length (shot.####.exr, frame 12 → shot.0012.exr); printf-style %d and %0Nd mean the same
// (N up to 9) and %% is a literal '%'. Every run and specifier in the name is replaced. A
// negative frame keeps its sign inside the width, as printf does: -5 in #### → -005.
// Any other '%' sequence (%s, %x, %5d, a lone %) is refused with a UserError, never
// interpreted.

// Whether the name holds a frame number. Throws UserError for a refused '%' sequence.
bool hasFramePattern(std::string_view name);

// The name for one frame; a name without a pattern is returned as it is (with %% made '%').
// Throws UserError for a refused '%' sequence.
std::string expandFramePattern(std::string_view name, int frame);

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

// One self-redrawing line for a run of frames: a bar, frames done of the total, frames per
// second and the time left (the total time once finished).
class ProgressBar {
 public:
  // Draws on standard error, only when it is a terminal and `quiet` is false.
  ProgressBar(int totalFrames, bool quiet);
  // Draws on `out` when `enabled`.
  ProgressBar(int totalFrames, std::ostream& out, bool enabled);
  // Ends the line if one was drawn.
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void frameDone();

 private:
  void draw();

  int total_;
  int done_ = 0;
  std::ostream* out_;  // null when not drawing
  std::chrono::steady_clock::time_point start_;
};

// The line's text, e.g. "[#######-------------]  7/20 frames  2.5 fps  0:05 left".
std::string progressLine(int done, int total, std::chrono::duration<double> elapsed);

}  // namespace tavrin::cli
