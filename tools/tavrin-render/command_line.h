#pragma once

// The command line: what it asks for, the parsing and checking of its options and their values,
// the hints for mistyped words, where the plug-in is looked for, and the text of --help.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "frames.h"
#include "images.h"

namespace tavrin::cli {

enum class Context { Generator, Filter, General };

// --set NAME=VALUE: the value stays text until the control's kind is known.
struct ControlSetting {
  std::string name;
  std::string value;
  std::string given;  // the whole argument, for messages
};

// --key NAME@FRAME=VALUE.
struct ControlKey {
  std::string name;
  int frame = 0;
  std::string value;
  std::string given;
};

// What the command line asks of a render farm: the piece of the range this run renders, and a
// submission of the whole range to a scheduler's array job.
struct FarmOptions {
  static constexpr std::chrono::seconds kDefaultWaitLimit{24 * 60 * 60};

  std::optional<Chunk> chunk;
  bool skipExisting = false;  // frames whose output file is in place are not rendered again
  bool submit = false;        // --submit slurm
  int chunks = 0;
  std::optional<std::string> partition;
  std::optional<std::string> timeLimit;  // as Slurm writes it: 90, 1:30:00, 2-0
  bool wait = false;
  std::optional<std::chrono::seconds> waitLimit;
};

// What the command line asks for. File names are kept as given: they may hold frame patterns.
struct Options {
  bool help = false;
  bool version = false;
  bool listLooks = false;
  bool listControls = false;
  bool quiet = false;
  bool halfFloat = false;
  std::optional<ExrCompression> compression;  // --compression; else WriteOptions' default
  bool skyReport = false;
  std::optional<std::filesystem::path> plugin;
  std::optional<Context> context;
  std::optional<std::string> describe;  // --describe's context, as given
  std::optional<ImageSize> size;
  double scale = 1;
  double fps = 24;
  std::optional<std::string> look;
  std::vector<ControlSetting> settings;
  std::vector<ControlKey> keys;
  std::optional<std::string> source;
  std::optional<std::string> holdout;
  std::vector<int> frames{1};  // {0} when --at is given without --frames
  bool framesGiven = false;
  bool skyTimeGiven = false;  // --at
  std::optional<std::string> output;
  std::optional<std::string> contactSheet;
  std::optional<std::string> frameSheet;
  std::optional<std::string> testPlate;
  // OpenColorIO: the output's and the plate's colour spaces, the configuration (else $OCIO).
  std::optional<std::string> colourSpace;
  std::optional<std::string> sourceColourSpace;
  std::optional<std::filesystem::path> ocioConfig;
  bool listColourSpaces = false;
  FarmOptions farm;
};

// Whether the run converts colour with OpenColorIO: the plug-in then renders linear Rec.709.
inline bool colourManaged(const Options& options) {
  return options.colourSpace || options.sourceColourSpace;
}

inline constexpr ImageSize kDefaultSize{1920, 1080};

// Parses the arguments after the program name. Throws UserError for an unknown option (with the
// closest options suggested), a missing or malformed value, an option given twice or a
// combination that cannot work: nothing to do, plates in a context without their clips, --size
// beside a plate, --half or --compression without an EXR output, an unknown --compression,
// --test-plate beside a render, a file name without a frame number for several frames, file names
// with '%' sequences that are not frame numbers, frames beyond the plug-in's time range, an --at
// time that cannot be read, and farm options that do not go together.
Options parseOptions(std::span<const std::string_view> arguments);

// The arguments every chunk of a --submit run is given: these, without the submission's own
// options (--submit, --chunks, --partition, --time, --wait, --wait-limit).
std::vector<std::string> chunkArguments(std::span<const std::string_view> arguments);

// The context a run uses: the one asked for, else generator without plates, filter with a source
// and general with a holdout.
Context effectiveContext(const Options& options);

// How the run writes its files, as far as the command line says: --half and --compression.
WriteOptions fileOptions(const Options& options);

// The text of --help.
std::string usageText();

// Strict parsing of option values: the whole text must be the value. `what` names the option or
// control in the UserError, e.g. "--scale: 'fast' is not a number".

// A finite decimal number ("0.5", "-2", "+1e-3"); no spaces, hex, inf or nan.
double parseNumber(std::string_view text, std::string_view what);

// A whole number that fits an int ("12", "-3", "2.0", "1e3").
int parseInteger(std::string_view text, std::string_view what);

// "WxH" (or "WXH"), each side from 1 to kMaxImageSide pixels and at most kMaxImagePixels in all.
ImageSize parseSize(std::string_view text, std::string_view what);

// The text as an int written in decimal digits with an optional '-', or nothing.
std::optional<int> wholeNumber(std::string_view text);

// The names nearest to a mistyped word, for "did you mean" hints: by edit distance ignoring
// case (insertions, deletions, substitutions and swaps of neighbours each count 1), nearest
// first, ties in the list's order; only names within max(2, length of the word / 3) edits.
std::vector<std::string> closestNames(std::string_view word, std::span<const std::string> names,
                                      std::size_t count = 3);

// " (did you mean 'a'?)", " (did you mean 'a' or 'b'?)", " (did you mean 'a', 'b' or 'c'?)",
// or "" when nothing is close.
std::string didYouMean(std::string_view word, std::span<const std::string> names);

// The same hint for a list of suggestions; "" for none.
std::string didYouMeanText(std::span<const std::string> suggestions);

// `label`, then `text` wrapped at word boundaries into lines of at most `width` characters, each
// starting at `column` (the first beside the label when it fits, else on the next line). Ends
// with a newline. Widths count bytes: the texts are ASCII.
std::string hangingIndent(std::string_view label, std::string_view text, std::size_t column,
                          std::size_t width);

inline constexpr std::string_view kBundleName = "Tavrin.ofx.bundle";
inline constexpr std::string_view kInstalledPlugins = "/usr/OFX/Plugins";

// Where a run looks for the plug-in when --plugin is not given, in order: the bundle of the build
// tree the tool lives in (<build>/tools/tavrin-render/ beside <build>/Tavrin.ofx.bundle), that
// of the unpacked release (<root>/libexec/tavrin/ beside <root>/OFX/Plugins/), the installed
// bundle, then the bundle in each folder of OFX_PLUGIN_PATH (a ':'-separated list).
std::vector<std::filesystem::path> pluginCandidates(const std::filesystem::path& toolFile,
                                                    std::optional<std::string_view> pluginPath);

// The plug-in to load: the given bundle folder or module file, or the first candidate that
// exists. Throws UserError when the given path holds no plug-in or no candidate exists.
std::filesystem::path locatePlugin(const std::optional<std::filesystem::path>& given);

// This program's own file, from /proc/self/exe; empty, with `error` set, when that cannot be read.
std::filesystem::path toolFile(std::error_code& error);

}  // namespace tavrin::cli
