#pragma once

#include <optional>
#include <span>

#include "options.h"
#include "plate.h"
#include "session/frame_renderer.h"

namespace tavrin::cli {

// The --source and --holdout plates of a run: their headers checked before anything renders,
// then read frame by frame (a still once), one frame of each held at a time.
class RunPlates {
 public:
  explicit RunPlates(const Options& options);

  // Reads every frame's file headers. Throws UserError for a missing or unreadable file, sizes that
  // differ within a plate, or a holdout whose size is not the frame's. Returns the frame size:
  // the source's, else `withoutSource`.
  ImageSize check(std::span<const int> frames, ImageSize withoutSource) const;

  // The plates of one frame, valid until the next call.
  FrameInputs at(int frame);

 private:
  struct Loaded {
    Plate plate;
    std::optional<int> frame;  // the frame `image` was read for
    std::optional<PlateFrame> image;
  };
  static const PlateFrame* read(std::optional<Loaded>& loaded, int frame);

  std::optional<Loaded> source_;
  std::optional<Loaded> holdout_;
};

}  // namespace tavrin::cli
