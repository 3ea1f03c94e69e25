/*
 * Opens the optional source and holdout plates, settles the frame size from them, and hands out
 * one frame of each at a time. The pointers that at returns lead into this one-frame store, so
 * asking for another frame can end their life.
 */
#include "session/run_plates.h"

#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
RunPlates::RunPlates(const Options& options) {
  if (options.source) source_.emplace(Loaded{Plate(*options.source, "--source"), {}, {}});
  if (options.holdout) holdout_.emplace(Loaded{Plate(*options.holdout, "--holdout"), {}, {}});
}

ImageSize RunPlates::check(std::span<const int> frames, ImageSize withoutSource) const {
  const ImageSize frame = source_ ? source_->plate.check(frames) : withoutSource;
  if (holdout_) {
    const ImageSize matte = holdout_->plate.check(frames);
    if (matte != frame) {
      throw UserError("--holdout " + inQuotes(holdout_->plate.file(frames.front())) + " is " + sizeText(matte) +
                      " but the frame is " + sizeText(frame) + (source_ ? " (the size of --source)" : " (--size)"));
    }
  }
  return frame;
}

const PlateFrame* RunPlates::read(std::optional<Loaded>& loaded, int frame) {
  if (!loaded) return nullptr;
  // A still is current once loaded, whatever the frame: asked for frames 1 and 2 it is read once,
  // while a sequence is read twice.
  const bool still = loaded->image && !loaded->plate.isSequence();
  if (!still && loaded->frame != frame) {
    loaded->image.reset();  // the last frame's pixels go before the next frame's come
    loaded->image = loaded->plate.read(frame);
    loaded->frame = frame;
  }
  return &*loaded->image;
}

FrameInputs RunPlates::at(int frame) { return {read(source_, frame), read(holdout_, frame)}; }

}  // namespace tavrin::cli
