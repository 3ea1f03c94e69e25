#include "render_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <variant>

#include "colour.h"
#include "contact_sheet.h"
#include "foundation/usable_rect.h"
#include "frames.h"
#include "images.h"
#include "look/parameter_names.h"
#include "ofx_image_effect.h"
#include "own_inputs.h"
#include "wording.h"

namespace tavrin::cli {
namespace {

// --- Lent pixels ---

// Pixels the tool owns, lent to the plug-in as a clip's images in place of blocks the host
// library would allocate and fill: floats, `components` to a pixel, rows top row first in
// memory, handed out bottom-up (negative row bytes) as OpenFX counts rows. They must outlive
// the render that reads or writes them.
struct LentPixels {
  float* topRow = nullptr;
  int components = 4;
};

// Connects `clip` with `format`, its images showing `pixels` over format.bounds, and reports
// `region` (canonical coordinates) as its region of definition.
void lendPixels(host::Clip& clip, const host::ImageFormat& format, LentPixels pixels,
                OfxRectD region) {
  const OfxRectI b = format.bounds;
  const std::int64_t rowBytes =
      std::int64_t{b.x2 - b.x1} * pixels.components * std::int64_t{sizeof(float)};
  float* bottomRow =
      pixels.topRow + std::int64_t{b.y2 - b.y1 - 1} * (rowBytes / std::int64_t{sizeof(float)});
  // The blocks the clip makes hold no pixels; each image handed out shows the lent ones instead.
  host::ImageFormat empty = format;
  empty.bounds = {b.x1, b.y1, b.x1, b.y1};
  clip.connect(empty);
  clip.setRegionOfDefinition(region);
  clip.adjustImages([b, bottomRow, rowBytes](host::PropertySet& image) {
    image.put(kOfxImagePropData, host::Pointers{bottomRow});
    image.put(kOfxImagePropBounds, host::Ints{b.x1, b.y1, b.x2, b.y2});
    image.put(kOfxImagePropRegionOfDefinition, host::Ints{b.x1, b.y1, b.x2, b.y2});
    image.put(kOfxImagePropRowBytes, host::Ints{static_cast<int>(-rowBytes)});
  });
}

// --- Frames rendered as a host renders them ---

// What the host's project says, for every frame.
struct Project {
  ImageSize size;          // in pixels: the plate's size when there is one
  double pixelAspect = 1;  // a pixel's width over its height, in canonical units: the plate's
  double frameRate = 24;
  double renderScale = 1;
  std::span<const int> frames;  // the frames of the run, for the clips' frame range
  // The frames to a colour space of the run's OpenColorIO configuration; null for none.
  const ColourConversion* outputColour = nullptr;
};

// The plates of one frame, full size; null for none.
struct FrameInputs {
  const PlateFrame* source = nullptr;
  const PlateFrame* holdout = nullptr;
};

// Renders frames of an instance as a host does: the project and the clips' formats set once
// (the output's from the plug-in's clip preferences), then for each frame the plates handed to
// the input clips at the render scale, the region of definition asked for, an output image of
// that size at the render scale, and one render action over all of it. The images are the
// renderer's own buffers, kept from frame to frame: a full-size plate whose data window is its
// display window is lent as it was read, without a copy.
class FrameRenderer {
 public:
  // Throws PluginFailure when the plug-in's clip preferences fail.
  FrameRenderer(EffectInstance& instance, const Project& project);

  // The frame's pixels, top row first, RGBA as the plug-in wrote them (premultiplied, or opaque
  // for an RGB output; NaN where it wrote nothing), valid until the next call. Throws
  // PluginFailure "render failed at frame N: <status>" and the like.
  FloatImage& render(int frame, const FrameInputs& inputs);

 private:
  // An input clip's pixels when they cannot be the plate's own: resampled for a proxy render,
  // placed in the display window, or as a matte.
  struct Served {
    FloatImage rgba;
    std::vector<float> matte;
  };

  void connect(std::string_view clip, const PlateFrame* plate, bool matte, Served& served);
  OfxRectI outputBounds(int frame);
  void connectOutput(host::Clip& output, const host::ImageFormat& format);
  void widenOutput(std::size_t components);

  EffectInstance* instance_;
  Project project_;
  std::string outputComponents_;
  std::string outputPremultiplication_;
  Served source_;
  Served holdout_;
  FloatImage output_;
  foundation::UnsetVector<float> narrowOutput_;  // an RGB or alpha output as the plug-in writes it
};

std::string frameText(int frame) { return std::to_string(frame); }

// The answer the plug-in gave, or the host's offer when it gave none.
std::string preference(const host::Answers& answers, const std::string& name,
                       const std::string& offered) {
  const auto found = answers.find(name);
  if (found == answers.end()) return offered;
  const auto& values = std::get<host::Strings>(found->second);
  return values.empty() ? offered : values.front();
}

// Canonical coordinates to the render-scaled pixels that cover them, a column being
// `pixelAspect` canonical units wide. Off square pixels, the canonical edges of whole columns do
// not come back exactly, so an edge within a millionth of a column of one is that column's.
OfxRectI scaledBounds(const OfxRectD& region, double scale, double pixelAspect) {
  const auto column = [&](double x, bool up) {
    const double at = x * scale / pixelAspect;
    if (pixelAspect != 1 && std::abs(at - std::round(at)) < 1e-6)
      return static_cast<int>(std::round(at));
    return static_cast<int>(up ? std::ceil(at) : std::floor(at));
  };
  return {column(region.x1, false), static_cast<int>(std::floor(region.y1 * scale)),
          column(region.x2, true), static_cast<int>(std::ceil(region.y2 * scale))};
}

// Regions reaching beyond 2^20 pixels are refused before any image is sized from them.
bool usable(const OfxRectD& region) { return foundation::usableRect(region, 65536.0 * 16); }

constexpr float kUnwritten = std::numeric_limits<float>::quiet_NaN();

// The plate's display window at `size`, top row first: the plate's own pixels when they are
// just that, else resampled or placed into `into`.
const FloatImage& rgbaAt(const PlateFrame& plate, ImageSize size, FloatImage& into) {
  if (size == plate.display && plate.left == 0 && plate.top == 0 &&
      plate.data.size() == plate.display) {
    return plate.data;
  }
  withMemoryFor("the frame", size, [&] { into.resize(size); });
  if (size != plate.display) {
    proxyImage(plate, into);
    return into;
  }
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x)
      std::ranges::copy(plate.at(x, y), into.pixel(x, y).begin());
  }
  return into;
}

void fillMatte(const FloatImage& rgba, bool byBrightness, std::vector<float>& matte) {
  const auto samples = rgba.samples();
  withMemoryFor("the frame", rgba.size(),
                [&] { matte.resize(samples.size() / FloatImage::kChannels); });
  for (std::size_t i = 0; i < matte.size(); ++i) {
    const Rgba pixel{samples[i * 4], samples[i * 4 + 1], samples[i * 4 + 2], samples[i * 4 + 3]};
    matte[i] = mattePixel(pixel, byBrightness)[3];
  }
}

// The region of definition a host reports for an image of this format.
OfxRectD canonicalRegion(const host::ImageFormat& format) {
  const OfxRectI& b = format.bounds;
  const double sx = format.pixelAspect / format.renderScale[0];
  const double sy = 1 / format.renderScale[1];
  return {b.x1 * sx, b.y1 * sy, b.x2 * sx, b.y2 * sy};
}

FrameRenderer::FrameRenderer(EffectInstance& instance, const Project& project)
    : instance_(&instance), project_(project) {
  host::Effect& effect = instance.effect();
  host::PropertySet& props = effect.properties();
  const host::Doubles extent{project.size.width * project.pixelAspect,
                             static_cast<double>(project.size.height)};
  props.put(kOfxImageEffectPropProjectSize, extent);
  props.put(kOfxImageEffectPropProjectExtent, extent);
  props.put(kOfxImageEffectPropProjectOffset, host::Doubles{0, 0});
  props.put(kOfxImageEffectPropProjectPixelAspectRatio, host::Doubles{project.pixelAspect});
  props.put(kOfxImageEffectPropFrameRate, host::Doubles{project.frameRate});
  const double first = project.frames.empty() ? 0 : project.frames.front();
  const double last = project.frames.empty() ? 0 : project.frames.back();
  props.put(kOfxImageEffectInstancePropEffectDuration, host::Doubles{last - first + 1});
  for (const auto& clip : effect.clips()) {
    clip->properties().put(kOfxImageEffectPropFrameRate, host::Doubles{project.frameRate});
    clip->properties().put(kOfxImageEffectPropFrameRange, host::Doubles{first, last});
  }
  host::Answers preferences;
  requireSuccess(instance.plugin().plugin().clipPreferences(effect, &preferences),
                 "the plug-in's clip preferences", true);
  const std::string output = kOfxImageEffectOutputClipName;
  outputComponents_ =
      preference(preferences, kOfxImageClipPropComponents + output, kOfxImageComponentRGBA);
  outputPremultiplication_ =
      preference(preferences, kOfxImageEffectPropPreMultiplication, kOfxImagePreMultiplied);
}

void FrameRenderer::connect(std::string_view name, const PlateFrame* plate, bool matte,
                            Served& served) {
  host::Clip* clip = instance_->effect().clip(name);
  if (clip == nullptr) return;
  if (plate == nullptr) return clip->disconnect();
  // The plate lies on the frame's pixels, whatever pixel aspect ratio a holdout's file gives.
  const OfxRectD region{0, 0, plate->display.width * project_.pixelAspect,
                        static_cast<double>(plate->display.height)};
  host::ImageFormat format;
  format.bounds = scaledBounds(region, project_.renderScale, project_.pixelAspect);
  format.pixelAspect = project_.pixelAspect;
  format.components = matte ? kOfxImageComponentAlpha : kOfxImageComponentRGBA;
  format.premultiplication =
      plate->premultiplied ? kOfxImagePreMultiplied : kOfxImageUnPreMultiplied;
  format.renderScale = {project_.renderScale, project_.renderScale};
  const ImageSize scaled{format.bounds.x2 - format.bounds.x1, format.bounds.y2 - format.bounds.y1};
  const FloatImage& rgba = rgbaAt(*plate, scaled, served.rgba);
  if (matte) {
    fillMatte(rgba, plate->opaque(), served.matte);
    return lendPixels(*clip, format, {served.matte.data(), 1}, region);
  }
  // Input images are only read by the plug-in, so the plate's pixels are lent as they are.
  lendPixels(*clip, format, {const_cast<float*>(rgba.samples().data()), FloatImage::kChannels},
             region);
}

void FrameRenderer::connectOutput(host::Clip& output, const host::ImageFormat& format) {
  const OfxRectI& b = format.bounds;
  const ImageSize size{b.x2 - b.x1, b.y2 - b.y1};
  withMemoryFor("the frame", size, [&] { output_.resize(size); });
  const int components = host::componentCount(format.components);
  if (components == FloatImage::kChannels) {
    parallelFill(output_.samples(), kUnwritten);
    return lendPixels(output, format, {output_.samples().data(), components},
                      canonicalRegion(format));
  }
  withMemoryFor("the frame", size, [&] {
    narrowOutput_.resize(output_.samples().size() / FloatImage::kChannels *
                         static_cast<std::size_t>(components));
  });
  parallelFill(narrowOutput_, kUnwritten);
  lendPixels(output, format, {narrowOutput_.data(), components}, canonicalRegion(format));
}

// An RGB output with alpha 1, an alpha output as (0, 0, 0, alpha).
void FrameRenderer::widenOutput(std::size_t components) {
  const auto samples = output_.samples();
  for (std::size_t i = 0, from = 0; i < samples.size();
       i += FloatImage::kChannels, from += components) {
    const bool alphaOnly = components == 1;
    for (std::size_t c = 0; c < 3; ++c) samples[i + c] = alphaOnly ? 0.0f : narrowOutput_[from + c];
    samples[i + 3] = alphaOnly ? narrowOutput_[from] : 1.0f;
  }
}

OfxRectI FrameRenderer::outputBounds(int frame) {
  OfxRectD region{0, 0, 0, 0};
  const OfxStatus status =
      instance_->plugin().plugin().regionOfDefinition(instance_->effect(), frame, &region);
  requireSuccess(status, "asking for the region of definition at frame " + frameText(frame));
  if (!usable(region))
    throw PluginFailure("the plug-in gave an unusable region of definition at frame " +
                        frameText(frame));
  const OfxRectI bounds = scaledBounds(region, project_.renderScale, project_.pixelAspect);
  if (!withinImageLimits({bounds.x2 - bounds.x1, bounds.y2 - bounds.y1})) {
    throw PluginFailure("the plug-in gave a region of definition larger than " +
                        std::to_string(kMaxImagePixels) + " pixels at frame " + frameText(frame));
  }
  return bounds;
}

FloatImage& FrameRenderer::render(int frame, const FrameInputs& inputs) {
  instance_->params().setTime(frame);
  connect(kOfxImageEffectSimpleSourceClipName, inputs.source, false, source_);
  connect(names::holdoutClip, inputs.holdout, true, holdout_);
  host::Clip* output = instance_->effect().clip(kOfxImageEffectOutputClipName);
  if (output == nullptr) throw PluginFailure("the plug-in defines no output clip");
  host::ImageFormat format;
  format.bounds = outputBounds(frame);
  format.components = outputComponents_;
  format.premultiplication = outputPremultiplication_;
  format.renderScale = {project_.renderScale, project_.renderScale};
  format.pixelAspect = project_.pixelAspect;
  connectOutput(*output, format);
  const OfxStatus status =
      instance_->plugin().plugin().render(instance_->effect(), {.time = static_cast<double>(frame),
                                                                .renderScale = format.renderScale,
                                                                .window = format.bounds});
  if (status != kOfxStatOK) {
    throw PluginFailure(
        "render failed at frame " + frameText(frame) + ": " +
        failureReason(status, instance_->plugin().host().messages(), instance_->effect().handle()));
  }
  if (const int components = host::componentCount(format.components);
      components != FloatImage::kChannels) {
    widenOutput(static_cast<std::size_t>(components));
  }
  if (project_.outputColour != nullptr) {
    convertColour(*project_.outputColour, output_,
                  outputPremultiplication_ == kOfxImagePreMultiplied);
  }
  return output_;
}

// --- The plates of a run ---

// The --source and --holdout plates of a run: their headers checked before anything renders,
// then read frame by frame (a still once), one frame of each held at a time.
class RunPlates {
 public:
  // `sourceColour` converts the source plate's colour to linear Rec.709; null for none.
  RunPlates(const Options& options, const ColourConversion* sourceColour);

  // Reads every frame's file headers. Throws UserError for a missing or unreadable file, sizes that
  // differ within a plate, or a holdout whose size is not the frame's. Returns the frame size:
  // the source's, else `withoutSource`.
  ImageSize check(std::span<const int> frames, ImageSize withoutSource) const;
  // The frame's pixel aspect ratio: the source's, else the holdout's, else 1.
  double pixelAspect(int frame) const;

  // The plates of one frame, valid until the next call.
  FrameInputs at(int frame);

 private:
  struct Loaded {
    Plate plate;
    std::optional<int> frame;  // the frame `image` was read for
    std::optional<PlateFrame> image;
  };
  static const PlateFrame* read(std::optional<Loaded>& loaded, int frame,
                                const ColourConversion* colour);

  std::optional<Loaded> source_;
  std::optional<Loaded> holdout_;
  const ColourConversion* sourceColour_;
};

RunPlates::RunPlates(const Options& options, const ColourConversion* sourceColour)
    : sourceColour_(sourceColour) {
  if (options.source) source_.emplace(Loaded{Plate(*options.source, "--source"), {}, {}});
  if (options.holdout) holdout_.emplace(Loaded{Plate(*options.holdout, "--holdout"), {}, {}});
}

ImageSize RunPlates::check(std::span<const int> frames, ImageSize withoutSource) const {
  const ImageSize frame = source_ ? source_->plate.check(frames) : withoutSource;
  if (holdout_) {
    const ImageSize matte = holdout_->plate.check(frames);
    if (matte != frame) {
      throw UserError("--holdout " + inQuotes(holdout_->plate.file(frames.front())) + " is " +
                      sizeText(matte) + " but the frame is " + sizeText(frame) +
                      (source_ ? " (the size of --source)" : " (--size)"));
    }
  }
  return frame;
}

double RunPlates::pixelAspect(int frame) const {
  if (source_) return source_->plate.pixelAspect(frame);
  return holdout_ ? holdout_->plate.pixelAspect(frame) : 1;
}

const PlateFrame* RunPlates::read(std::optional<Loaded>& loaded, int frame,
                                  const ColourConversion* colour) {
  if (!loaded) return nullptr;
  const bool still = loaded->image && !loaded->plate.isSequence();
  if (!still && loaded->frame != frame) {
    loaded->image.reset();  // the last frame's pixels go before the next frame's come
    loaded->image = loaded->plate.read(frame);
    loaded->frame = frame;
    if (colour != nullptr)
      convertColour(*colour, loaded->image->data, loaded->image->premultiplied);
  }
  return &*loaded->image;
}

FrameInputs RunPlates::at(int frame) {
  return {read(source_, frame, sourceColour_), read(holdout_, frame, nullptr)};
}

// --- Sheets ---

// Every look rendered at one frame, each applied as the Apply look button does and followed by
// the --set and --key controls, in a labelled grid. Leaves the instance at the last look.
FloatImage renderLookSheet(EffectInstance& instance, FrameRenderer& renderer,
                           const std::vector<ControlInfo>& controls, const Options& options,
                           int frame, const FrameInputs& inputs, ProgressBar& progress) {
  const std::vector<std::string>& looks = lookControl(controls).options;
  std::vector<LabelledTile> tiles;
  for (std::size_t look = 0; look < looks.size(); ++look) {
    applyLook(instance, static_cast<int>(look));
    applyControls(instance.params(), controls, options);
    tiles.push_back({renderer.render(frame, inputs), looks[look]});
    progress.frameDone();
  }
  return contactSheet(tiles);
}

// --- The run ---

// A file is only ever renamed into place once it is whole, so one that is there is complete.
bool written(const std::string& output, int frame) {
  std::error_code error;
  return std::filesystem::is_regular_file(expandFramePattern(output, frame), error);
}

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

// Each look's tile, unless --size or a plate says otherwise: small enough for a sheet of 16.
constexpr ImageSize kSheetTileSize{480, 270};

// The file a run writes for each of its frames, named when it is written, so that a run of a
// million frames holds its frame numbers and no list of names.
class FrameFiles {
 public:
  FrameFiles() = default;
  FrameFiles(const std::optional<std::string>& name, std::span<const int> frames)
      : name_(name), frames_(name ? frames : std::span<const int>{}) {}
  bool empty() const { return frames_.empty(); }
  std::size_t size() const { return frames_.size(); }
  int frame(std::size_t i) const { return frames_[i]; }
  std::filesystem::path operator[](std::size_t i) const {
    return expandFramePattern(*name_, frames_[i]);
  }

 private:
  std::optional<std::string> name_;
  std::span<const int> frames_;
};

// One file per frame, each checked for a writable format and a writable folder.
FrameFiles outputFiles(const std::optional<std::string>& name, std::span<const int> frames) {
  const FrameFiles files(name, frames);
  WritableImageNames names;
  for (std::size_t i = 0; i < files.size(); ++i) names.require(files[i]);
  return files;
}

// EXR keeps the premultiplied colour the plug-in wrote; PNG stores straight colour.
void writeFrame(const std::filesystem::path& file, FloatImage& image, const WriteOptions& options) {
  if (!isExrName(file)) unpremultiply(image);
  writeImage(file, image, options);
}

// The colour conversions of a run with OpenColorIO, made once: the output's and the plate's.
struct RunColour {
  std::unique_ptr<ColourConversion> output;
  std::unique_ptr<ColourConversion> source;
};

RunColour runColour(const Options& options) {
  RunColour colour;
  if (options.colourSpace) {
    colour.output =
        namedConversion(options.ocioConfig, *options.colourSpace, false, "--colorspace");
  }
  if (options.sourceColourSpace) {
    colour.source = namedConversion(options.ocioConfig, *options.sourceColourSpace, true,
                                    "--source-colorspace");
  }
  return colour;
}

// What the frame's values mean, for the file's headers: the plug-in's timeline encoding at the
// frame; nothing the tool can tell once OpenColorIO has converted them to a colour space.
ImageColour frameColour(EffectInstance& instance, const std::vector<ControlInfo>& controls,
                        const Options& options, int frame) {
  const ControlInfo* encoding = findControl(controls, "encoding");
  if (options.colourSpace || encoding == nullptr) return {};
  const host::ParamValue value = instance.params().at("encoding").valueAt(frame);
  const int* index = std::get_if<int>(&value);
  if (index == nullptr || *index < 0 || *index >= static_cast<int>(encoding->options.size()))
    return {};
  return encodingColour(encoding->options[static_cast<std::size_t>(*index)]);
}

WriteOptions writeOptions(EffectInstance& instance, const std::vector<ControlInfo>& controls,
                          const Options& options, int frame, double pixelAspect) {
  WriteOptions file = fileOptions(options);
  file.pixelAspect = pixelAspect;
  file.colour = frameColour(instance, controls, options, frame);
  return file;
}

// With OpenColorIO converting, the plug-in renders linear Rec.709 whatever a look says.
void setUpControls(EffectInstance& instance, const std::vector<ControlInfo>& controls,
                   const Options& options) {
  if (options.look) applyLook(instance, controls, *options.look);
  applyControls(instance.params(), controls, options);
  if (colourManaged(options) && findControl(controls, "encoding") != nullptr)
    instance.params().at("encoding").setValue(0);
}

// The frames' size and pixel aspect ratio.
struct FrameShape {
  ImageSize size;
  double pixelAspect = 1;
};

Project project(const Options& options, FrameShape shape, const RunColour& colour) {
  return {.size = shape.size,
          .pixelAspect = shape.pixelAspect,
          .frameRate = options.fps,
          .renderScale = options.scale,
          .frames = options.frames,
          .outputColour = colour.output.get()};
}

void renderFrames(EffectInstance& instance, RunPlates& plates,
                  const std::vector<ControlInfo>& controls, const Options& options,
                  const RunColour& colour, FrameShape shape, const FrameFiles& files) {
  FrameRenderer renderer(instance, project(options, shape, colour));
  ProgressBar progress(static_cast<int>(files.size()), options.quiet);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int frame = files.frame(i);
    writeFrame(files[i], renderer.render(frame, plates.at(frame)),
               writeOptions(instance, controls, options, frame, shape.pixelAspect));
    progress.frameDone();
  }
}

// Refuses a sheet of tiles of `size` at the run's scale that is larger than the tool holds,
// before any tile is rendered: "<option>: <what> would be WxH, more than … pixels: give <remedy>".
void requireSheetFits(std::span<const std::string> labels, ImageSize size, double scale,
                      const std::string& what, std::string_view remedy) {
  const auto scaled = [scale](int side) { return static_cast<int>(std::ceil(side * scale)); };
  const ImageSize sheet = contactSheetSize({scaled(size.width), scaled(size.height)}, labels);
  if (!withinImageLimits(sheet)) {
    throw UserError(what + " at " + sizeText(size) + " would be " + sizeText(sheet) +
                    ", more than " + std::to_string(kMaxImagePixels) + " pixels: give " +
                    std::string(remedy));
  }
}

void renderSheets(EffectInstance& instance, RunPlates& plates,
                  const std::vector<ControlInfo>& controls, const Options& options,
                  const RunColour& colour, FrameShape shape, const FrameFiles& files) {
  const std::size_t looks = lookControl(controls).options.size();
  requireSheetFits(lookControl(controls).options, shape.size, options.scale,
                   "--contact-sheet: a sheet of " + std::to_string(looks) + " looks",
                   "a smaller --size or --scale");
  FrameRenderer renderer(instance, project(options, shape, colour));
  ProgressBar progress(static_cast<int>(files.size() * looks), options.quiet);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int frame = files.frame(i);
    const FloatImage sheet =
        renderLookSheet(instance, renderer, controls, options, frame, plates.at(frame), progress);
    writeImage(files[i], sheet,
               writeOptions(instance, controls, options, frame, shape.pixelAspect));
  }
}

// Every frame of the run in one grid, each tile labelled with its sky time or its number.
void renderFrameSheet(EffectInstance& instance, RunPlates& plates,
                      const std::vector<ControlInfo>& controls, const Options& options,
                      const RunColour& colour, FrameShape shape,
                      const std::filesystem::path& file) {
  std::vector<std::string> labels;
  for (const int frame : options.frames) {
    labels.push_back(
        skyInstant(instance, options, frame).value_or("frame " + std::to_string(frame)));
  }
  requireSheetFits(labels, shape.size, options.scale,
                   "--frame-sheet: " + std::to_string(labels.size()) + " frames",
                   "fewer frames, a smaller --size or --scale");
  FrameRenderer renderer(instance, project(options, shape, colour));
  ProgressBar progress(static_cast<int>(labels.size()), options.quiet);
  std::vector<LabelledTile> tiles;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int frame = options.frames[i];
    tiles.push_back({renderer.render(frame, plates.at(frame)), labels[i]});
    progress.frameDone();
  }
  writeImage(file, contactSheet(tiles),
             writeOptions(instance, controls, options, options.frames.front(), shape.pixelAspect));
}

}  // namespace

void renderRun(LoadedPlugin& plugin, const std::vector<ControlInfo>& controls,
               const Options& options) {
  const std::vector<int> frames = framesToRender(options);
  if (frames.empty()) return;
  const FrameFiles outputs = outputFiles(options.output, frames);
  const FrameFiles sheets = outputFiles(options.contactSheet, frames);
  if (options.frameSheet) WritableImageNames().require(*options.frameSheet);
  requireInputsKept(options, frames);
  EffectInstance instance(plugin);
  setUpControls(instance, controls, options);
  const bool wholeRange = options.skyReport || options.frameSheet;
  checkFrameValues(instance.params(), options,
                   wholeRange ? std::span<const int>(options.frames) : frames);
  if (options.skyReport) return printSkyReports(instance, options, std::cout);
  const RunColour colour = runColour(options);
  RunPlates plates(options, colour.source.get());
  const bool plated = options.source || options.holdout;
  const ImageSize unplated = options.size.value_or(outputs.empty() ? kSheetTileSize : kDefaultSize);
  const ImageSize frameSize = plates.check(frames, unplated);
  const ImageSize tileSize = plated ? frameSize : options.size.value_or(kSheetTileSize);
  if (options.farm.submit) return;  // the farm renders; everything it needs is checked
  const double pixelAspect = plates.pixelAspect(frames.front());
  if (!outputs.empty())
    renderFrames(instance, plates, controls, options, colour, {frameSize, pixelAspect}, outputs);
  if (!sheets.empty())
    renderSheets(instance, plates, controls, options, colour, {tileSize, pixelAspect}, sheets);
  if (options.frameSheet) {
    renderFrameSheet(instance, plates, controls, options, colour, {tileSize, pixelAspect},
                     *options.frameSheet);
  }
}

}  // namespace tavrin::cli
