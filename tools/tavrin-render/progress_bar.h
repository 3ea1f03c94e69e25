#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace tavrin::cli {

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
