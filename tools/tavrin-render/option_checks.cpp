/*
 * Tests a fully parsed set of options for combinations that cannot work, before a plug-in is
 * loaded or a file written. Each check only reads the options and throws a UserError at its first
 * objection, so the order of the calls in checkOptions decides which message a user with several
 * mistakes sees. The plate rules go by the context the run will really have, which may be derived
 * from the plates themselves.
 */
#include "option_checks.h"

#include <cmath>
#include <string>
#include <utility>

#include "farm_checks.h"
#include "frame_pattern.h"
#include "image_files.h"
#include "in_quotes.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

bool listsOnly(const Options& options) { return options.listLooks || options.listControls; }

void checkSomethingToDo(const Options& options) {
  const bool renders = options.output || options.contactSheet || options.frameSheet;
  if (!renders && !options.testPlate && !options.skyReport && !listsOnly(options)) {
    throw UserError("nothing to do: give -o FILE, --contact-sheet FILE, --frame-sheet FILE, --sky-report, --list-looks "
                    "or --list-controls (see --help)");
  }
  if (options.skyReport && (renders || options.testPlate)) {
    throw UserError("--sky-report prints the sky instead of rendering: give it without -o, --contact-sheet, "
                    "--frame-sheet and --test-plate");
  }
  if (options.testPlate && (options.output || options.contactSheet || options.frameSheet)) {
    throw UserError("--test-plate writes a plate instead of rendering: give it without -o and --contact-sheet");
  }
}

// A derived context always fits its plates, so the three context refusals below arise only when
// --context overrides it, as in --context filter without --source. Listing runs need no plate and
// are let off that one.
void checkPlates(const Options& options) {
  const Context context = effectiveContext(options);
  if (options.source && context == Context::Generator) {
    throw UserError("--source needs the filter or general context (a generator has no source)");
  }
  if (options.holdout && context != Context::General) {
    throw UserError("--holdout needs the general context");
  }
  if (!options.source && context == Context::Filter && !listsOnly(options)) {
    throw UserError("the filter context needs a plate: give --source FILE");
  }
  if (options.source && options.size) {
    throw UserError("--size sets the frame without a plate; with --source the frame is the plate's size");
  }
}

// One EXR among the outputs is enough: -o a.exr with --contact-sheet b.png passes.
void checkHalf(const Options& options) {
  const bool exrWritten = (options.output && isExrName(*options.output)) || (options.contactSheet && isExrName(*options.contactSheet)) ||
                          (options.frameSheet && isExrName(*options.frameSheet)) ||
                          (options.testPlate && isExrName(*options.testPlate));
  if (options.halfFloat && !exrWritten) throw UserError("--half applies to EXR files: give -o FILE.exr");
}

// Refuses bad '%' sequences in every name, and gives every frame of a run a file of its own.
void checkFileNames(const Options& options) {
  // The result is dropped because a plate may be one still for many frames; the call is made for
  // its refusal of bad '%' sequences.
  for (const std::optional<std::string>* plate : {&options.source, &options.holdout}) {
    if (*plate) hasFramePattern(**plate);
  }
  const std::pair<const std::optional<std::string>*, std::string_view> written[] = {
      {&options.output, "-o"}, {&options.contactSheet, "--contact-sheet"}, {&options.testPlate, "--test-plate"}};
  for (const auto& [name, option] : written) {
    // The pattern is examined before the frame count, so that a bad '%' is refused for a single
    // frame too.
    if (*name && !hasFramePattern(**name) && options.frames.size() > 1) {
      throw UserError(std::string(option) + " " + inQuotes(**name) + " names one file for " +
                      std::to_string(options.frames.size()) + " frames: put a frame number in it (e.g. name.####.exr)");
    }
  }
}

// The plug-in renders times within ±1e9 frames, and its animation runs on seconds (frame / fps)
// within ±1e9 s.
constexpr double kFarthestTime = 1e9;

void checkTimes(const Options& options) {
  for (const int frame : options.frames) {
    // Rates below 1 stretch the time: frame 600000000 at 0.5 fps is within the frame limit but
    // falls at 1.2e9 s and is refused. The negated comparison also catches a result that is not a
    // number.
    const double seconds = frame / options.fps;
    if (std::abs(frame) > kFarthestTime || !(std::abs(seconds) <= kFarthestTime)) {
      throw UserError("--frames: frame " + std::to_string(frame) +
                      " is beyond the plug-in's time range (frame and frame / --fps seconds within ±1e9)");
    }
  }
}

}  // namespace

void checkOptions(const Options& options) {
  checkSomethingToDo(options);
  checkPlates(options);
  checkHalf(options);
  checkFileNames(options);
  checkTimes(options);
  checkFarmOptions(options);
}

}  // namespace tavrin::cli
