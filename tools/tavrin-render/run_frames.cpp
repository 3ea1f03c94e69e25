#include "run_frames.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "frame_pattern.h"

namespace tavrin::cli {
namespace {

// A file is only ever renamed into place once it is whole, so one that is there is complete.
bool written(const std::string& output, int frame) {
  std::error_code error;
  return std::filesystem::is_regular_file(expandFramePattern(output, frame), error);
}

}  // namespace

std::vector<int> framesToRender(const Options& options) {
  const FarmOptions& farm = options.farm;
  if (farm.submit) return options.frames;
  std::span<const int> frames = options.frames;
  if (farm.chunk) frames = chunkFrames(frames, chunkIndex(*farm.chunk), farm.chunk->count);
  std::vector<int> kept;
  for (const int frame : frames) {
    if (!farm.skipExisting || !written(*options.output, frame)) kept.push_back(frame);
  }
  return kept;
}

}  // namespace tavrin::cli
