/*
 * Carries out one run: picks the frames, checks the output names, sets up one plug-in instance
 * with its look and controls, settles the frame size from the plates, and then writes up to three
 * kinds of output: single frames, a look sheet per frame, and one sheet of frames. Each kind
 * builds its own FrameRenderer on the shared instance and draws its plates from the shared
 * RunPlates. A sky report or a farm submission ends the run before anything is rendered.
 */
#include "session/render_run.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>

#include "alpha.h"
#include "contact_sheet.h"
#include "frame_pattern.h"
#include "image_files.h"
#include "image_limits.h"
#include "progress_bar.h"
#include "run_frames.h"
#include "session/apply_look.h"
#include "session/control_listing.h"
#include "session/control_values.h"
#include "session/effect_instance.h"
#include "session/frame_renderer.h"
#include "session/look_sheet.h"
#include "session/run_plates.h"
#include "session/sky_report.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

// Each look's tile, unless --size or a plate says otherwise: small enough for a sheet of 16.
constexpr ImageSize kSheetTileSize{480, 270};

using Files = std::vector<std::filesystem::path>;

// One file per frame, checked for a writable format and a writable folder.
Files outputFiles(const std::optional<std::string>& name, std::span<const int> frames) {
  // An option that was not given yields an empty list, which renderRun takes as nothing to do for
  // that output. Otherwise file i belongs to frame i.
  Files files;
  if (!name) return files;
  for (const int frame : frames) files.emplace_back(expandFramePattern(*name, frame));
  requireWritableImageNames(files);
  return files;
}

// EXR keeps the premultiplied colour the plug-in wrote; PNG stores straight colour.
void writeFrame(const std::filesystem::path& file, FloatImage& image, bool halfFloat) {
  // This works in place on the renderer's own buffer, whose pixels are needed only until the next
  // render call.
  if (!isExrName(file)) unpremultiply(image);
  writeImage(file, image, {.halfFloat = halfFloat});
}

void setUpControls(EffectInstance& instance, const std::vector<ControlInfo>& controls, const Options& options) {
  // The look goes first and the single controls after it, so a value given for a control holds
  // over the look's.
  if (options.look) applyLook(instance, controls, *options.look);
  applyControls(instance.params(), controls, options);
}

Project project(const Options& options, ImageSize size) {
  // The frame range comes from options.frames, the whole run, even when this process renders only
  // a chunk of it. It is a span, so the options must outlive the project.
  return {.size = size, .frameRate = options.fps, .renderScale = options.scale, .frames = options.frames};
}

void renderFrames(EffectInstance& instance, RunPlates& plates, const Options& options, std::span<const int> frames,
                  ImageSize size, const Files& files) {
  FrameRenderer renderer(instance, project(options, size));
  ProgressBar progress(static_cast<int>(files.size()), options.quiet);
  // files and frames run in parallel, so both need the same length and order.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int frame = frames[i];
    // The plates and the rendered image last only until the next call of at and render, so each
    // frame is written before the next is asked for.
    writeFrame(files[i], renderer.render(frame, plates.at(frame)), options.halfFloat);
    progress.frameDone();
  }
}

// Refuses a sheet larger than the tool holds before any tile is rendered.
void requireSheetFits(const std::vector<std::string>& looks, ImageSize size, double scale) {
  // Rounds a broken side up: 270 at scale 0.33 is 89.1 and counts as 90.
  const auto scaled = [scale](int side) { return static_cast<int>(std::ceil(side * scale)); };
  const ImageSize sheet = contactSheetSize({scaled(size.width), scaled(size.height)}, looks);
  if (!withinImageLimits(sheet)) {
    throw UserError("--contact-sheet: a sheet of " + std::to_string(looks.size()) + " looks at " + sizeText(size) +
                    " would be " + sizeText(sheet) + ", more than " + std::to_string(kMaxImagePixels) +
                    " pixels: give a smaller --size or --scale");
  }
}

void renderSheets(EffectInstance& instance, RunPlates& plates, const std::vector<ControlInfo>& controls,
                  const Options& options, std::span<const int> frames, ImageSize size, const Files& files) {
  requireSheetFits(lookControl(controls).options, size, options.scale);
  FrameRenderer renderer(instance, project(options, size));
  const std::size_t looks = lookControl(controls).options.size();
  // Progress counts tiles and not sheets: 3 frames with 16 looks make 48 steps, one for each
  // frameDone in renderLookSheet.
  ProgressBar progress(static_cast<int>(files.size() * looks), options.quiet);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int frame = frames[i];
    // The plates are fetched once per frame and serve all the looks on its sheet.
    const FloatImage sheet = renderLookSheet(instance, renderer, controls, options, frame, plates.at(frame), progress);
    writeImage(files[i], sheet, {.halfFloat = options.halfFloat});
  }
}

// Every frame of the run in one grid, each tile labelled with its sky time or its number.
void renderFrameSheet(EffectInstance& instance, RunPlates& plates, const Options& options, ImageSize size,
                      const std::filesystem::path& file) {
  // The labels are gathered before the first render because the sheet's size is computed from
  // them.
  std::vector<std::string> labels;
  for (const int frame : options.frames) {
    labels.push_back(skyInstant(instance, options, frame).value_or("frame " + std::to_string(frame)));
  }
  const auto scaled = [&options](int side) { return static_cast<int>(std::ceil(side * options.scale)); };
  const ImageSize sheet = contactSheetSize({scaled(size.width), scaled(size.height)}, labels);
  if (!withinImageLimits(sheet)) {
    throw UserError("--frame-sheet: " + std::to_string(labels.size()) + " frames at " + sizeText(size) +
                    " would be " + sizeText(sheet) + ", more than " + std::to_string(kMaxImagePixels) +
                    " pixels: give fewer frames, a smaller --size or --scale");
  }
  FrameRenderer renderer(instance, project(options, size));
  ProgressBar progress(static_cast<int>(labels.size()), options.quiet);
  std::vector<LabelledTile> tiles;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // labels[i] was made from options.frames[i], so one index serves both.
    const int frame = options.frames[i];
    tiles.push_back({renderer.render(frame, plates.at(frame)), labels[i]});
    progress.frameDone();
  }
  writeImage(file, contactSheet(tiles), {.halfFloat = options.halfFloat});
}

}  // namespace

void renderRun(LoadedPlugin& plugin, const std::vector<ControlInfo>& controls, const Options& options) {
  const std::vector<int> frames = framesToRender(options);
  // Past this point there is at least one frame, which RunPlates::check relies on when it names
  // the file of frames.front() in its error.
  if (frames.empty()) return;
  const Files outputs = outputFiles(options.output, frames);
  const Files sheets = outputFiles(options.contactSheet, frames);
  // One sheet holds all the frames, so its name is used as given, without expanding a frame
  // pattern.
  const Files frameSheet = options.frameSheet ? Files{*options.frameSheet} : Files{};
  requireWritableImageNames(frameSheet);
  EffectInstance instance(plugin);
  setUpControls(instance, controls, options);
  // The report needs the controls but no plates, so it returns before they are opened.
  if (options.skyReport) return printSkyReports(instance, options, std::cout);
  RunPlates plates(options);
  const bool plated = options.source || options.holdout;
  // The size used when there is no source: --size if given, else the small tile size when there
  // are no -o files, else kDefaultSize.
  const ImageSize unplated = options.size.value_or(outputs.empty() ? kSheetTileSize : kDefaultSize);
  const ImageSize frameSize = plates.check(frames, unplated);
  // With a plate the tiles take the frame size. Without a plate or --size, a run with both -o and
  // a sheet renders its frames at kDefaultSize and its tiles at 480 by 270.
  const ImageSize tileSize = plated ? frameSize : options.size.value_or(kSheetTileSize);
  if (options.farm.submit) return;  // the farm renders; everything it needs is checked
  if (!outputs.empty()) renderFrames(instance, plates, options, frames, frameSize, outputs);
  if (!sheets.empty()) renderSheets(instance, plates, controls, options, frames, tileSize, sheets);
  if (!frameSheet.empty()) renderFrameSheet(instance, plates, options, tileSize, frameSheet.front());
}

}  // namespace tavrin::cli
