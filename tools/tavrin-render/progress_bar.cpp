/*
 * Draws a progress line that overwrites itself through a carriage return. The constructor draws
 * the empty bar and starts the clock, each frameDone() redraws, and the destructor ends the line.
 * A null stream pointer turns drawing off, while the text itself comes from a free function that
 * needs no terminal.
 */
#include "progress_bar.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#ifdef _WIN32
#include <cstdio>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tavrin::cli {
namespace {

constexpr int kBarWidth = 20;

bool standardErrorIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

std::string clockTime(double seconds) {
  // Rounded once to whole seconds before splitting, so the seconds field cannot show 60. 3725
  // gives "1:02:05" and 65 gives "1:05".
  const long long whole = std::llround(std::max(0.0, seconds));
  std::ostringstream text;
  if (whole >= 3600) {
    text << whole / 3600 << ':' << std::setw(2) << std::setfill('0') << whole / 60 % 60;
  } else {
    text << whole / 60;
  }
  text << ':' << std::setw(2) << std::setfill('0') << whole % 60;
  return text.str();
}

std::string bar(int done, int total) {
  // Widened so that the product cannot overflow an int. 7 of 20 fills 7 marks; a total of zero
  // shows a full bar.
  const int filled = total > 0 ? static_cast<int>(static_cast<long long>(kBarWidth) * done / total) : kBarWidth;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "]";
}

}  // namespace

std::string progressLine(int done, int total, std::chrono::duration<double> elapsed) {
  const std::string totalText = std::to_string(total);
  std::ostringstream line;
  line << bar(done, total) << ' ' << std::setw(static_cast<int>(totalText.size())) << done << '/' << totalText
       << " frames";
  const double seconds = elapsed.count();
  // Before the first frame there is no rate, and both divisions below need nonzero values.
  if (done > 0 && seconds > 0) {
    line << "  " << std::fixed << std::setprecision(done / seconds < 10 ? 2 : 1) << done / seconds << " fps  ";
    if (done < total) {
      // Assumes the remaining frames take the average time so far: 7 of 20 in 2.8 s is 0.4 s each,
      // so 13 more take 5.2 s, shown as "0:05".
      line << clockTime(seconds / done * (total - done)) << " left";
    } else {
      line << clockTime(seconds) << " total";
    }
  }
  return line.str();
}

ProgressBar::ProgressBar(int totalFrames, bool quiet)
    : ProgressBar(totalFrames, std::cerr, !quiet && standardErrorIsTerminal()) {}

ProgressBar::ProgressBar(int totalFrames, std::ostream& out, bool enabled)
    : total_(totalFrames), out_(enabled ? &out : nullptr), start_(std::chrono::steady_clock::now()) {
  draw();
}

ProgressBar::~ProgressBar() {
  if (out_) *out_ << '\n' << std::flush;
}

void ProgressBar::frameDone() {
  // Capped because a count above the total would make the unfilled width in bar() negative.
  done_ = std::min(done_ + 1, total_);
  draw();
}

void ProgressBar::draw() {
  if (!out_) return;
  const std::string line = progressLine(done_, total_, std::chrono::steady_clock::now() - start_);
  // Spaces over whatever a longer previous line left behind.
  *out_ << '\r' << line << "   " << std::flush;
}

}  // namespace tavrin::cli
