/*
 * Turns the command line into checked Options and builds the texts that go with it: the help,
 * error messages and name suggestions. One table, optionTable, is behind most of it: parseOptions
 * looks each option up there and calls the row's function to store the value, chunkArguments reads
 * the same rows to drop what only the submitting run needs, and usageText prints them. Values are
 * checked one at a time as they are read; rules between options wait in checkOptions until the
 * whole line is known. What is refused here leaves as a UserError. The last functions find the
 * plug-in's bundle on disk.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>

#include "farm.h"
#include "sky/instant.h"
#include "wording.h"

namespace tavrin::cli {
namespace {

// --- Values ---

[[noreturn]] void refuseValue(std::string_view what, std::string_view text,
                              std::string_view reason) {
  throw UserError(std::string(what) + ": " + inQuotes(text) + " " + std::string(reason));
}

// from_chars takes no '+'; one is allowed before a digit or a point.
std::string_view withoutPlus(std::string_view text) {
  // "+5" becomes "5", but "+-5" and "++5" stay whole so that from_chars refuses them; stripping
  // the plus would let "+-5" through as -5. A lone "+" stays too and is no number.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

[[noreturn]] void refuse(std::string_view option, std::string_view text,
                         std::string_view expected) {
  throw UserError(std::string(option) + " " + inQuotes(text) + ": expected " +
                  std::string(expected));
}

Context parseContext(std::string_view text, std::string_view option) {
  static const std::array<std::string, 3> names{"generator", "filter", "general"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The position is cast to the enumerator, so the names have to stand in the order of Context's
    // enumerators.
    if (text == names[i]) return static_cast<Context>(i);
  }
  throw UserError(std::string(option) + " " + inQuotes(text) +
                  ": expected generator, filter or general" + didYouMean(text, names));
}

ControlSetting parseSetting(std::string_view text, std::string_view option) {
  // Splits at the first '=', so the value may hold more of them or be empty; only the name must be
  // there. The text as typed is kept as the third member.
  const std::size_t equals = text.find('=');
  if (equals == 0 || equals == std::string_view::npos)
    refuse(option, text, "NAME=VALUE (e.g. phase=0.25)");
  return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)),
          std::string(text)};
}

ControlKey parseKey(std::string_view text, std::string_view option) {
  constexpr std::string_view kForm = "NAME@FRAME=VALUE (e.g. eclipseProgress@12=0.5)";
  const std::size_t at = text.find('@');
  // The '=' is looked for only after the '@', so one before it does not end the frame. In
  // "eclipseProgress@12=0.5" the '@' is at 15 and the '=' at 18, which leaves the two characters
  // "12". Without an '@' the search starts at 0 and the test below refuses the text.
  const std::size_t equals = text.find('=', at == std::string_view::npos ? 0 : at);
  if (at == 0 || at == std::string_view::npos || equals == std::string_view::npos)
    refuse(option, text, kForm);
  const std::string what = std::string(option) + " " + inQuotes(text) + " frame";
  const int frame = parseInteger(text.substr(at + 1, equals - at - 1), what);
  return {std::string(text.substr(0, at)), frame, std::string(text.substr(equals + 1)),
          std::string(text)};
}

ExrCompression parseCompression(std::string_view text, std::string_view option) {
  // Collected while looking for a match: when the loop ends without one, names holds every codec
  // for the message and the suggestions.
  std::vector<std::string> names;
  for (const ExrCodec& codec : kExrCodecs) {
    if (text == codec.name) return codec.compression;
    names.emplace_back(codec.name);
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  throw UserError(std::string(option) + " " + inQuotes(text) + ": expected " + list +
                  didYouMean(text, names));
}

// --compression's help: the methods, and what the lossy ones lose.
std::string_view compressionHelp() {
  // Static, because the option table keeps only a view of this text: it has to outlive the call
  // that builds it.
  static const std::string text = [] {
    std::string help = "How EXR files are compressed: ";
    std::string losses;
    for (const ExrCodec& codec : kExrCodecs) {
      help += std::string(codec.name) + (&codec == &kExrCodecs.back() ? "" : ", ");
      if (*codec.loss != '\0') losses += std::string(" ") + codec.name + ": " + codec.loss + ".";
    }
    return help +
           " (default zip, at zlib's fastest level). None, rle, zips, zip and piz keep every "
           "value." +
           losses;
  }();
  return text;
}

// --at TIME: sky mode from that UTC date and time, read here as the plug-in reads it.
void addSkyTime(Options& o, std::string_view text, std::string_view option) {
  // Checked here so that a bad time is refused at parsing; the control gets the text itself, not
  // the parsed instant.
  if (!sky::parseUtc(text)) refuse(option, text, sky::utcForms);
  o.skyTimeGiven = true;
  const std::string given = std::string(option) + " " + std::string(text);
  // The option becomes plain settings, in the list and at the place a --set would take there, so
  // the order on the command line is kept.
  o.settings.push_back({"skyMode", "1", given});
  o.settings.push_back({"skyTime", std::string(text), given});
}

// --site LAT,LON[,ELEVATION]: degrees north and east, metres.
void addSite(Options& o, std::string_view text, std::string_view option) {
  static constexpr std::array<const char*, 3> kControls{"siteLatitude", "siteLongitude",
                                                        "siteElevation"};
  constexpr std::string_view kForms = "LAT,LON or LAT,LON,ELEVATION (e.g. 25.29,-104.12,1000)";
  const std::string given = std::string(option) + " " + std::string(text);
  std::size_t start = 0;
  std::size_t count = 0;
  // start runs one past the end after the last field, which ends the loop; `<=` lets a trailing
  // comma yield an empty field for parseNumber to refuse. "25.29,-104.12" fills latitude and
  // longitude and adds no siteElevation setting.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (count == kControls.size()) refuse(option, text, kForms);
    const std::string_view field = text.substr(start, comma - start);
    parseNumber(field, given);
    o.settings.push_back({kControls[count++], std::string(field), given});
    start = comma + 1;
  }
  if (count < 2) refuse(option, text, kForms);
}

// A number above 0 and at most `most`.
double parsePositive(std::string_view text, std::string_view option, double most,
                     std::string_view mostText) {
  const double value = parseNumber(text, option);
  // Zero is refused, the upper bound is allowed. value is finite, as parseNumber refuses
  // infinities and NaN. mostText is the bound as the message shows it, since std::to_string would
  // print 1 as 1.000000.
  if (value <= 0 || value > most) {
    throw UserError(std::string(option) + ": " + inQuotes(text) +
                    " is out of range (above 0, at most " + std::string(mostText) + ")");
  }
  return value;
}

int parseChunkCount(std::string_view text, std::string_view option) {
  const int count = parseInteger(text, option);
  if (count < 1 || count > kMaxChunks) {
    throw UserError(std::string(option) + ": " + inQuotes(text) + " is out of range (1 to " +
                    std::to_string(kMaxChunks) + ")");
  }
  return count;
}

void parseScheduler(std::string_view text, std::string_view option) {
  if (text != "slurm") {
    throw UserError(
        std::string(option) + " " + inQuotes(text) +
        ": expected slurm (with another scheduler, run --chunk auto/N in its array job)");
  }
}

std::string nonEmpty(std::string_view text, std::string_view option) {
  // An empty value comes from "--output=" or an empty quoted word, which the parser passes on like
  // any other.
  if (text.empty()) throw UserError(std::string(option) + " needs a file name");
  return std::string(text);
}

std::string nonEmptyName(std::string_view text, std::string_view option) {
  if (text.empty()) throw UserError(std::string(option) + " needs a colour space name");
  return std::string(text);
}

// --- The options ---

using Apply = void (*)(Options&, std::string_view value, std::string_view option);

// One option: how it is written, its help, and the function that stores its value. Rows are filled
// by position, so the trailing flags have to be given in the order repeatable, submitOnly,
// valueOptional. The views point at literals or at static text, which live as long as the table.
struct OptionSpec {
  std::string_view heading;  // starts a group of options in --help
  std::string_view name;
  std::string_view shortName;
  std::string_view value;  // the value's placeholder; empty for a flag
  std::string_view help;
  // Called with the value, empty for a flag, and the option's long name for messages, even when
  // the short one was typed.
  Apply apply;
  bool repeatable = false;
  bool submitOnly = false;     // for the submitting run, not handed on to the chunks
  bool valueOptional = false;  // the next word is its value unless it is an option
};

const std::vector<OptionSpec>& optionTable() {
  // Built once and kept, so pointers to rows from findOption and views of their names stay valid
  // between calls. The order of the rows is the order of the help, and a heading covers the rows
  // after it up to the next heading.
  static const std::vector<OptionSpec> table{
      {"Plug-in and project", "--plugin", "", "PATH",
       "The Tavrin.ofx.bundle folder or the .ofx file in it. Default: the bundle built beside this "
       "tool, else the one in OFX/Plugins of the release it came in, else "
       "/usr/OFX/Plugins/Tavrin.ofx.bundle, else the first Tavrin.ofx.bundle in the folders of "
       "OFX_PLUGIN_PATH.",
       [](Options& o, std::string_view v, std::string_view n) { o.plugin = nonEmpty(v, n); }},
      {"", "--context", "", "NAME",
       "generator, filter or general. Default: generator without a plate, filter with --source, "
       "general with --holdout.",
       [](Options& o, std::string_view v, std::string_view n) { o.context = parseContext(v, n); }},
      {"", "--size", "", "WxH",
       "The project size without a plate (default 1920x1080); with --source the frame is the "
       "plate's size.",
       [](Options& o, std::string_view v, std::string_view n) { o.size = parseSize(v, n); }},
      {"", "--scale", "", "S",
       "Render scale for proxy renders, above 0 and at most 1 (default 1): frames and plates are S "
       "times the full size; the picture is the same.",
       [](Options& o, std::string_view v, std::string_view n) {
         o.scale = parsePositive(v, n, 1, "1");
       }},
      {"", "--fps", "", "F",
       "Frame rate, above 0 and at most 1000 (default 24): frame N is at N / F seconds for the "
       "animation controls.",
       [](Options& o, std::string_view v, std::string_view n) {
         // Being above 0 matters later too: checkTimes divides frame numbers by this.
         o.fps = parsePositive(v, n, 1000, "1000");
       }},
      {"Controls", "--look", "", "NAME|INDEX",
       "Applies a built-in look by name or index, as pressing Apply look does: it sets the "
       "look-related controls and keeps placement, animation and output settings. --set and --key "
       "come after it.",
       [](Options& o, std::string_view v, std::string_view) { o.look = std::string(v); }},
      {"", "--set", "", "NAME=VALUE",
       "Sets a control (repeatable). A choice takes an option's index or its label, e.g. --set "
       "output=\"Transparent layer\".",
       [](Options& o, std::string_view v, std::string_view n) {
         o.settings.push_back(parseSetting(v, n));
       },
       true},
      {"", "--key", "", "NAME@FRAME=VALUE",
       "Sets a keyframe (repeatable); numbers move linearly between keys, choices step.",
       [](Options& o, std::string_view v, std::string_view n) { o.keys.push_back(parseKey(v, n)); },
       true},
      {"", "--list-looks", "", "", "Prints the built-in looks with their indices, then exits.",
       [](Options& o, std::string_view, std::string_view) { o.listLooks = true; }},
      {"", "--list-controls", "", "",
       "Prints every control by group (name, label, kind, default, range, options), then exits.",
       [](Options& o, std::string_view, std::string_view) { o.listControls = true; }},
      {"", "--describe", "", "[CONTEXT]",
       "Prints what the plug-in declares when described in CONTEXT (filter, general, generator or "
       "a full OpenFX context name; default general): the effect, its contexts, its clips and "
       "every parameter by group with its kind, default, range and slider range, then exits.",
       [](Options& o, std::string_view v, std::string_view) {
         // "--describe" alone arrives as an empty value and means general. Other names are stored
         // unchecked here.
         o.describe = v.empty() ? "general" : std::string(v);
       },
       false, false, true},
      {"Sky", "--at", "", "TIME",
       "Sky mode: the Moon of that UTC date and time at frame 0 (ISO 8601, e.g. "
       "2024-04-08T18:17Z), frame N being N / --fps seconds later (times skyTimeScale). Without "
       "--frames the run renders frame 0, the instant TIME itself. Sets skyMode and skyTime.",
       addSkyTime},
      {"", "--site", "", "LAT,LON[,ELEV]",
       "The place of the sky: latitude (north positive) and longitude (east positive) in degrees, "
       "elevation in metres. Sets siteLatitude, siteLongitude and siteElevation.",
       addSite},
      {"", "--sky-report", "", "",
       "Prints, for each frame, one JSON line of the sky the plug-in computes (instant, the Moon's "
       "and the Sun's places, phase, angles, librations and the control values it derives) instead "
       "of rendering.",
       [](Options& o, std::string_view, std::string_view) { o.skyReport = true; }},
      {"Plates", "--source", "", "FILE",
       "The plate to composite over (EXR, PNG, JPEG, TIFF or DPX). Every frame of a sequence must "
       "have the same size and pixel aspect ratio. That ratio is handed to the plug-in as the "
       "project's and the clips', so the Moon is round on screen (fewer pixels wide than high on "
       "a 2x anamorphic plate), and the files written carry it (EXR pixelAspectRatio, PNG pHYs).",
       [](Options& o, std::string_view v, std::string_view n) { o.source = nonEmpty(v, n); }},
      {"", "--holdout", "", "FILE",
       "A foreground matte (its alpha, or grey for files without alpha) that hides the Moon; uses "
       "the general context.",
       [](Options& o, std::string_view v, std::string_view n) { o.holdout = nonEmpty(v, n); }},
      {"Frames and output", "--frames", "", "N|A-B|A-B:STEP",
       "The frames to render (default 1; 0 with --at), within ±1e9 frames and ±1e9 seconds. "
       "Frames are independent: a range can be split across machines.",
       [](Options& o, std::string_view v, std::string_view) {
         o.frames = parseFrameRange(v);
         // Remembered apart from the frames, which have a default: applySkyFrameDefault has to
         // know whether the range was typed.
         o.framesGiven = true;
       }},
      {"", "--output", "-o", "FILE",
       ".exr: RGBA 32-bit float, the values the plug-in wrote; .png: 8-bit RGBA, clamped to 0..1.",
       [](Options& o, std::string_view v, std::string_view n) { o.output = nonEmpty(v, n); }},
      {"", "--half", "", "", "Writes EXR as 16-bit half floats.",
       [](Options& o, std::string_view, std::string_view) { o.halfFloat = true; }},
      {"", "--compression", "", "METHOD", compressionHelp(),
       [](Options& o, std::string_view v, std::string_view n) {
         o.compression = parseCompression(v, n);
       }},
      {"", "--contact-sheet", "", "FILE",
       "Renders every look, each with the other controls as given, into one labelled grid (PNG or "
       "EXR).",
       [](Options& o, std::string_view v, std::string_view n) { o.contactSheet = nonEmpty(v, n); }},
      {"", "--frame-sheet", "", "FILE",
       "Renders every frame of --frames into one labelled grid (PNG or EXR); in sky mode each "
       "frame is labelled with its UTC date and time, else with its number.",
       [](Options& o, std::string_view v, std::string_view n) { o.frameSheet = nonEmpty(v, n); }},
      {"", "--test-plate", "", "FILE",
       "Writes a made-up plate (a dusk sky gradient with a few stars) of --size instead of "
       "rendering, for trying the compositing modes without footage.",
       [](Options& o, std::string_view v, std::string_view n) { o.testPlate = nonEmpty(v, n); }},
      {"", "--quiet", "", "",
       "No progress bar (it is drawn only when standard error is a terminal).",
       [](Options& o, std::string_view, std::string_view) { o.quiet = true; }},
      {"", "--help", "-h", "", "Prints this help.",
       [](Options& o, std::string_view, std::string_view) { o.help = true; }},
      {"", "--version", "", "", "Prints the version.",
       [](Options& o, std::string_view, std::string_view) { o.version = true; }},
      {"Colour", "--colorspace", "", "NAME",
       "Writes the frames in NAME, a colour space of the OpenColorIO configuration, converted with "
       "OpenColorIO from the plug-in's linear Rec.709 (the plug-in then renders linear Rec.709; "
       "leave out --set encoding).",
       [](Options& o, std::string_view v, std::string_view n) {
         o.colourSpace = nonEmptyName(v, n);
       }},
      {"", "--source-colorspace", "", "NAME",
       "The --source plate's colour space in the configuration: the plate is converted to linear "
       "Rec.709 before the plug-in sees it.",
       [](Options& o, std::string_view v, std::string_view n) {
         o.sourceColourSpace = nonEmptyName(v, n);
       }},
      {"", "--ocio-config", "", "FILE",
       "The OpenColorIO configuration of --colorspace, --source-colorspace and "
       "--list-colorspaces. Default: the file in $OCIO.",
       [](Options& o, std::string_view v, std::string_view n) { o.ocioConfig = nonEmpty(v, n); }},
      {"", "--list-colorspaces", "", "",
       "Prints the colour spaces of the OpenColorIO configuration, then exits.",
       [](Options& o, std::string_view, std::string_view) { o.listColourSpaces = true; }},
      {"Render farm", "--chunk", "", "K/N|auto/N",
       "Renders only the K-th (from 1) of N equal consecutive pieces of --frames. auto takes K "
       "from SLURM_ARRAY_TASK_ID, else TAVRIN_CHUNK, so that any scheduler's array job can run the "
       "command as is.",
       [](Options& o, std::string_view v, std::string_view n) { o.farm.chunk = parseChunk(v, n); }},
      {"", "--skip-existing", "", "",
       "Leaves out frames whose -o file is already there (files are renamed into place whole), so "
       "that a chunk run again renders only what is missing.",
       [](Options& o, std::string_view, std::string_view) { o.farm.skipExisting = true; }},
      {"", "--submit", "", "slurm",
       "Checks the run as a local one does, writes an sbatch script beside the -o files and "
       "submits it as one array job of --chunks tasks; prints the job id.",
       [](Options& o, std::string_view v, std::string_view n) {
         parseScheduler(v, n);
         o.farm.submit = true;
       },
       false, true},
      {"", "--chunks", "", "N",
       "The number of array tasks of --submit, each rendering one --chunk.",
       [](Options& o, std::string_view v, std::string_view n) {
         o.farm.chunks = parseChunkCount(v, n);
       },
       false, true},
      {"", "--partition", "", "NAME", "The Slurm partition to submit to (default: the cluster's).",
       [](Options& o, std::string_view v, std::string_view n) {
         o.farm.partition = parsePartition(v, n);
       },
       false, true},
      {"", "--time", "", "LIMIT", "Each task's time limit, as sbatch takes it (90, 1:30:00, 1-0).",
       [](Options& o, std::string_view v, std::string_view n) {
         // Parsed for its check alone; the limit is kept as typed, where --wait-limit below keeps
         // the parsed result.
         parseSlurmTime(v, n, true);
         o.farm.timeLimit = std::string(v);
       },
       false, true},
      {"", "--wait", "", "",
       "Waits for the array job to end, names the chunks that failed with their exit codes, and "
       "exits 0 only if every frame of --frames was written.",
       [](Options& o, std::string_view, std::string_view) { o.farm.wait = true; }, false, true},
      {"", "--wait-limit", "", "LIMIT",
       "How long --wait waits at most, in --time's form (default 1-0, a day).",
       [](Options& o, std::string_view v, std::string_view n) {
         o.farm.waitLimit = parseSlurmTime(v, n, false);
       },
       false, true},
  };
  return table;
}

const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& row : optionTable()) {
    // The test for an empty short name is needed: without it an empty argument would match the
    // first row that has none.
    if (name == row.name || (!row.shortName.empty() && name == row.shortName)) return &row;
  }
  return nullptr;
}

// An argument as an option: "--name=value" split at its first '='.
struct Word {
  std::string_view name;
  // An attached value that is empty ("--quiet=") still counts as attached, so a flag written that
  // way is refused.
  std::optional<std::string_view> attached;
};

Word splitAttached(std::string_view argument) {
  // Only the first '=' splits, so "--set=phase=0.25" is "--set" with "phase=0.25". Short options
  // take no attached value: "-o=x" stays whole and is found in no row.
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string_view::npos)
    return {argument, std::nullopt};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// Whether the option takes the argument after `i` as its value.
bool takesNextWord(const OptionSpec& row, const Word& word,
                   std::span<const std::string_view> arguments, std::size_t i) {
  // parseOptions and chunkArguments both step by this answer, so they agree on which words are
  // values. i must be the index of an argument.
  if (row.value.empty() || word.attached || i + 1 == arguments.size()) return false;
  // A required value is taken whatever it starts with, so that "--site -33.9,18.4" works. An
  // optional one must not start with '-': in "--describe --plugin X" the word after --describe is
  // the next option.
  return !row.valueOptional || !arguments[i + 1].starts_with('-');
}

[[noreturn]] void refuseUnknown(std::string_view argument) {
  if (!argument.starts_with('-')) {
    throw UserError("unexpected argument " + inQuotes(argument) +
                    " (options start with --; see --help)");
  }
  std::vector<std::string> names;
  for (const OptionSpec& row : optionTable()) names.emplace_back(row.name);
  std::string hint = didYouMean(argument, names);
  throw UserError("unknown option " + inQuotes(argument) + (hint.empty() ? " (see --help)" : hint));
}

std::string usageLine(const OptionSpec& row) {
  std::string line = "  ";
  if (!row.shortName.empty()) line += std::string(row.shortName) + ", ";
  line += row.name;
  if (!row.value.empty()) line += " " + std::string(row.value);
  return line;
}

// --- Checks of the options together ---

bool listsOnly(const Options& options) {
  // Runs that print a list and make no picture; checkPlates lets them name the filter context
  // without a plate.
  return options.listLooks || options.listControls || options.describe || options.listColourSpaces;
}

void checkSomethingToDo(const Options& options) {
  const bool renders = options.output || options.contactSheet || options.frameSheet;
  if (!renders && !options.testPlate && !options.skyReport && !listsOnly(options)) {
    throw UserError(
        "nothing to do: give -o FILE, --contact-sheet FILE, --frame-sheet FILE, --sky-report, "
        "--list-looks, --list-controls, --list-colorspaces or --describe (see --help)");
  }
  if (options.skyReport && (renders || options.testPlate)) {
    throw UserError(
        "--sky-report prints the sky instead of rendering: give it without -o, --contact-sheet, "
        "--frame-sheet and --test-plate");
  }
  if (options.testPlate && (options.output || options.contactSheet || options.frameSheet)) {
    throw UserError(
        "--test-plate writes a plate instead of rendering: give it without -o and --contact-sheet");
  }
  // --context counts as other work because --describe takes its context as its own value.
  const bool otherWork = renders || options.testPlate || options.skyReport || options.listLooks ||
                         options.listControls || options.context || options.source ||
                         options.holdout;
  if (options.describe && otherWork) {
    throw UserError(
        "--describe prints the plug-in in the context it names instead of rendering: give it alone "
        "or with --plugin");
  }
}

void checkPlates(const Options& options) {
  // The context in effect, not just the one given: --source alone makes it Filter and --holdout
  // makes it General, so the first two refusals can come only from an explicit --context.
  const Context context = effectiveContext(options);
  if (options.source && context == Context::Generator) {
    throw UserError("--source needs the filter or general context (a generator has no source)");
  }
  if (options.holdout && context != Context::General) {
    throw UserError("--holdout needs the general context");
  }
  // Filter without a source also needs an explicit --context; a listing run is let through, as it
  // renders nothing.
  if (!options.source && context == Context::Filter && !listsOnly(options)) {
    throw UserError("the filter context needs a plate: give --source FILE");
  }
  if (options.source && options.size) {
    throw UserError(
        "--size sets the frame without a plate; with --source the frame is the plate's size");
  }
}

void checkExrOptions(const Options& options) {
  bool exrWritten = false;
  for (const auto* name :
       {&options.output, &options.contactSheet, &options.frameSheet, &options.testPlate}) {
    exrWritten = exrWritten || (*name && isExrName(**name));
  }
  if (options.halfFloat && !exrWritten)
    throw UserError("--half applies to EXR files: give -o FILE.exr");
  if (options.compression && !exrWritten)
    throw UserError("--compression applies to EXR files: give -o FILE.exr");
}

// Refuses bad '%' sequences in every name, and gives every frame of a run a file of its own.
void checkFileNames(const Options& options) {
  for (const std::optional<std::string>* plate : {&options.source, &options.holdout}) {
    // Called for its throw; the answer is not needed, as a plate may be a single file for many
    // frames.
    if (*plate) hasFramePattern(**plate);
  }
  // --frame-sheet is absent because it draws every frame of the range into one grid and so needs
  // just one name.
  const std::pair<const std::optional<std::string>*, std::string_view> written[] = {
      {&options.output, "-o"},
      {&options.contactSheet, "--contact-sheet"},
      {&options.testPlate, "--test-plate"}};
  for (const auto& [name, option] : written) {
    // hasFramePattern stands before the frame count so that a bad '%' sequence is refused in a run
    // of one frame too.
    if (*name && !hasFramePattern(**name) && options.frames.size() > 1) {
      throw UserError(std::string(option) + " " + inQuotes(**name) + " names one file for " +
                      std::to_string(options.frames.size()) +
                      " frames: put a frame number in it (e.g. name.####.exr)");
    }
  }
}

// The plug-in renders times within ±1e9 frames, and its animation runs on seconds (frame / fps)
// within ±1e9 s.
constexpr double kFarthestTime = 1e9;

void checkTimes(const Options& options) {
  for (const int frame : options.frames) {
    // A slow rate can put a modest frame out of range: frame 1000000 at 0.0001 frames a second is
    // at 1e10 s.
    const double seconds = frame / options.fps;
    if (std::abs(frame) > kFarthestTime || !(std::abs(seconds) <= kFarthestTime)) {
      throw UserError(
          "--frames: frame " + std::to_string(frame) +
          " is beyond the plug-in's time range (frame and frame / --fps seconds within ±1e9)");
    }
  }
}

// The colour options: each where it has something to act on, and the plug-in's own encoding
// left alone when OpenColorIO converts.
void checkColour(const Options& options) {
  const bool renders = options.output || options.contactSheet || options.frameSheet;
  if (options.colourSpace && !renders) {
    throw UserError("--colorspace converts rendered frames: give -o FILE (or a sheet)");
  }
  if (options.sourceColourSpace && !options.source) {
    throw UserError("--source-colorspace names the colour space of a plate: give --source FILE");
  }
  if (options.ocioConfig && !colourManaged(options) && !options.listColourSpaces) {
    throw UserError(
        "--ocio-config names the configuration of --colorspace, --source-colorspace or "
        "--list-colorspaces: give one of them");
  }
  if (options.listColourSpaces && (renders || options.testPlate || options.skyReport ||
                                   options.listLooks || options.listControls)) {
    throw UserError("--list-colorspaces prints the configuration's colour spaces: give it alone");
  }
  if (!colourManaged(options)) return;
  const std::string_view option = options.colourSpace ? "--colorspace" : "--source-colorspace";
  const auto encoding = [](std::string_view name) { return name == "encoding"; };
  // Looks in both lists, since a keyframe would change the encoding just as a setting would; the
  // projection hands each entry's name to the test. Only the exact name "encoding" counts.
  const bool setsEncoding =
      std::ranges::any_of(options.settings, encoding, &ControlSetting::name) ||
      std::ranges::any_of(options.keys, encoding, &ControlKey::name);
  if (setsEncoding) {
    throw UserError(std::string(option) +
                    " has the plug-in render linear Rec.709 for OpenColorIO to convert: leave out "
                    "--set encoding and --key encoding");
  }
}

// --at TIME names the instant of frame 0: without --frames, that is the frame rendered.
void applySkyFrameDefault(Options& options) {
  // Runs after the whole line is read, since --frames may follow --at, and before the checks,
  // which then see the one frame 0.
  if (options.skyTimeGiven && !options.framesGiven) options.frames = {0};
}

void checkOptions(const Options& options) {
  // The first check that fails throws, so this order decides which message a line with several
  // mistakes gets.
  checkSomethingToDo(options);
  checkColour(options);
  checkPlates(options);
  checkExrOptions(options);
  checkFileNames(options);
  checkTimes(options);
  checkFarmOptions(options);
}

// --- Hints and help ---

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Optimal string alignment distance over lower-cased characters, three rows at a time.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // Row i holds the distances from the first i characters of a to each prefix of b. A swap of
  // neighbours looks two rows back, hence three rows and not two. Characters are bytes, so one
  // UTF-8 letter can count for several edits.
  std::vector<std::size_t> beforePrevious(b.size() + 1), previous(b.size() + 1),
      current(b.size() + 1);
  // From nothing, the prefix of length j takes j insertions; an empty a returns the end of this
  // row, the length of b.
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = lower(a[i - 1]) == lower(b[j - 1]);
      // In order: delete a character of a, insert one of b, or substitute, which is free when the
      // two match.
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      // The last two characters of both prefixes crossed over: "szie" to "size" costs 1 here,
      // where substitutions would cost 2.
      const bool swapped = i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                           lower(a[i - 2]) == lower(b[j - 1]);
      if (swapped) current[j] = std::min(current[j], beforePrevious[j - 2] + 1);
    }
    // Moves the rows on without copying: previous becomes beforePrevious, current becomes
    // previous, and the oldest row is reused as current, where each entry is written again before
    // it is read.
    std::swap(beforePrevious, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  // Runs of blanks, also at either end, give no empty words; only ' ' separates. The views are
  // valid while text is.
  std::size_t start = text.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    const std::size_t end = text.find(' ', start);
    found.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    start = end == std::string_view::npos ? end : text.find_first_not_of(' ', end);
  }
  return found;
}

std::vector<std::string> wrapped(std::string_view text, std::size_t lineWidth) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string_view word : words(text)) {
    // The 1 is the blank before the word. A word longer than lineWidth is not broken: it gets a
    // line to itself and sticks out. Widths are counted in bytes.
    if (!line.empty() && line.size() + 1 + word.size() > lineWidth) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// --- The plug-in's place ---

// A bundle folder holds its module at Contents/Linux-x86-64/<name without .bundle>.
bool holdsPlugin(const std::filesystem::path& path) {
  // The error_code overloads make a missing or unreadable path answer false instead of throwing,
  // so that the search can go on to the next place.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    // With a trailing slash the path has no file name, and parent_path drops the slash. stem then
    // takes off ".bundle": Tavrin.ofx.bundle holds Contents/Linux-x86-64/Tavrin.ofx.
    const std::filesystem::path folder = path.has_filename() ? path : path.parent_path();
    return std::filesystem::is_regular_file(folder / "Contents" / "Linux-x86-64" / folder.stem(),
                                            error);
  }
  // A path to a file is taken as the module itself, whatever its name.
  return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string_view> pluginPathVariable() {
  const char* value = std::getenv("OFX_PLUGIN_PATH");
  return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

Options parseOptions(std::span<const std::string_view> arguments) {
  Options options;
  // Holds long names from the table, so "-o" and "--output" count as the same option.
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Word word = splitAttached(arguments[i]);
    const OptionSpec* row = findOption(word.name);
    if (row == nullptr) refuseUnknown(arguments[i]);
    if (!row->repeatable && !seen.insert(row->name).second) {
      throw UserError(std::string(row->name) + " is given twice");
    }
    if (row->value.empty() && word.attached)
      throw UserError(std::string(row->name) + " takes no value");
    if (!row->value.empty() && !row->valueOptional && !word.attached && i + 1 == arguments.size()) {
      throw UserError(std::string(row->name) + " needs a value (" + std::string(row->value) + ")");
    }
    // Worked out before the call, because ++i below steps over the value. A flag, or an optional
    // value left out, gets an empty view.
    const bool next = takesNextWord(*row, word, arguments, i);
    row->apply(options, next ? arguments[++i] : word.attached.value_or(std::string_view()),
               row->name);
  }
  applySkyFrameDefault(options);
  // --help and --version skip only the rules between options; each word was still parsed above and
  // could be refused there.
  if (!options.help && !options.version) checkOptions(options);
  return options;
}

// Copies the words as typed and leaves out the submitOnly options with their values: "--submit
// slurm --chunks 24 --look 11" keeps "--look 11". Nothing is checked here, and a word with no row
// is kept.
std::vector<std::string> chunkArguments(std::span<const std::string_view> arguments) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Word word = splitAttached(arguments[i]);
    const OptionSpec* row = findOption(word.name);
    const std::size_t end =
        row != nullptr && takesNextWord(*row, word, arguments, i) ? i + 2 : i + 1;
    if (row == nullptr || !row->submitOnly)
      kept.insert(kept.end(), arguments.begin() + i, arguments.begin() + end);
    i = end - 1;
  }
  return kept;
}

WriteOptions fileOptions(const Options& options) {
  return {.halfFloat = options.halfFloat,
          .compression = options.compression.value_or(WriteOptions{}.compression)};
}

Context effectiveContext(const Options& options) {
  // An explicit --context wins even where it clashes with the plates; checkPlates refuses the
  // clash. --holdout is asked before --source, because a run with both needs General.
  if (options.context) return *options.context;
  if (options.holdout) return Context::General;
  return options.source ? Context::Filter : Context::Generator;
}

std::string usageText() {
  constexpr std::size_t kHelpColumn = 28;
  constexpr std::size_t kWidth = 100;
  // One source line per line of the help.
  // clang-format off
  std::string text =
      "Usage: tavrin-render [OPTIONS] -o FILE\n"
      "       tavrin-render [OPTIONS] --contact-sheet FILE | --frame-sheet FILE\n"
      "       tavrin-render [OPTIONS] --sky-report\n"
      "       tavrin-render --list-looks | --list-controls | --describe [CONTEXT]\n"
      "\n"
      "Renders the Moon with the Tavrin OpenFX plug-in, loaded and driven as a compositing host does,\n"
      "and writes EXR or PNG frames.\n";
  for (const OptionSpec& row : optionTable()) {
    if (!row.heading.empty()) text += "\n" + std::string(row.heading) + ":\n";
    text += hangingIndent(usageLine(row), row.help, kHelpColumn, kWidth);
  }
  text +=
      "\n"
      "A run of # or a printf-style %04d in a file name stands for the frame number (shot.####.exr).\n"
      "Exit status: 0 done, 1 the plug-in failed to load or render (its status is named), 2 bad usage,\n"
      "3 a file could not be written (full disk, read-only folder), an image needed more memory than\n"
      "is available, or a job could not be submitted, 4 --wait: frames of the range are missing,\n"
      "130/143 ended by SIGINT/SIGTERM.\n"
      "\n"
      "Examples:\n"
      "  tavrin-render -o moon.png\n"
      "  tavrin-render --look \"Blood Moon — totality\" --size 1280x720 -o blood.png\n"
      "  tavrin-render --look 2 --set diameter=0.5 --set output=\"Transparent layer\" -o quarter.exr\n"
      "  tavrin-render --set event=\"Lunar eclipse\" --key eclipseProgress@1=0 --key eclipseProgress@48=1 \\\n"
      "                --frames 1-48 -o eclipse.####.exr\n"
      "  tavrin-render --source plate.####.exr --set integration=\"Rebuild local sky\" --set encoding=0 \\\n"
      "                --frames 1001-1100 -o comp.####.exr\n"
      "  tavrin-render --contact-sheet looks.png --size 480x270\n"
      "  tavrin-render --look 11 --frames 1-240 --submit slurm --chunks 24 --wait -o /shots/sh010/moon.####.exr\n"
      "  tavrin-render --at 2024-04-08T18:17Z --site 25.29,-104.12,1000 --sky-report\n";
  // clang-format on
  return text;
}

double parseNumber(std::string_view text, std::string_view what) {
  const std::string_view digits = withoutPlus(text);
  const char* end = digits.data() + digits.size();
  double value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // The whole text must be used, so "12px" and "" are no numbers. Out of range passes this test
  // when the form is right: "1e999" gets the message below, "1e999x" this one.
  if (stop != end || (error != std::errc{} && error != std::errc::result_out_of_range)) {
    refuseValue(what, text, "is not a number");
  }
  if (error == std::errc::result_out_of_range) refuseValue(what, text, "is out of range");
  // from_chars reads "inf" and "nan" as numbers; a NaN would slip past the range comparisons of
  // the callers.
  if (!std::isfinite(value)) refuseValue(what, text, "is not a finite number");
  return value;
}

int parseInteger(std::string_view text, std::string_view what) {
  // Going through a double lets "12.0" and "1e3" count as whole numbers; a double holds every int
  // exactly.
  const double number = parseNumber(text, what);
  if (number != std::trunc(number)) refuseValue(what, text, "is not a whole number");
  // Must come before the cast, which is undefined for a value int cannot hold.
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    refuseValue(what, text, "is out of range");
  }
  return static_cast<int>(number);
}

ImageSize parseSize(std::string_view text, std::string_view what) {
  // Splits at the first x: "1920x1080x2" leaves "1080x2", which wholeNumber refuses. A plus sign
  // or a fraction is refused the same way, while a negative side reads as a number and fails the
  // range test below.
  const std::size_t separator = text.find_first_of("xX");
  std::optional<int> width;
  std::optional<int> height;
  if (separator != std::string_view::npos) {
    width = wholeNumber(text.substr(0, separator));
    height = wholeNumber(text.substr(separator + 1));
  }
  if (!width || !height) refuseValue(what, text, "is not a size (use WxH, e.g. 1920x1080)");
  const ImageSize size{*width, *height};
  if (size.width < 1 || size.height < 1 || size.width > kMaxImageSide ||
      size.height > kMaxImageSide) {
    refuseValue(what, text,
                "is out of range (each side 1 to " + std::to_string(kMaxImageSide) + " pixels)");
  }
  // Each side is within its limit by now; this refuses sizes with too many pixels in all.
  if (!withinImageLimits(size)) {
    refuseValue(what, text,
                "is too large (at most " + std::to_string(kMaxImagePixels) + " pixels in all)");
  }
  return size;
}

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Stricter than parseInteger: digits with at most a leading '-', and no '+', point, exponent or
  // blanks. A number too large for int gives nothing instead of wrapping.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::vector<std::string> closestNames(std::string_view word, std::span<const std::string> names,
                                      std::size_t count) {
  // A word of up to 8 characters allows 2 edits, one of 12 allows 4.
  const std::size_t limit = std::max<std::size_t>(2, word.size() / 3);
  struct Candidate {
    std::size_t distance;
    const std::string* name;
  };
  std::vector<Candidate> candidates;
  for (const std::string& name : names) {
    const std::size_t distance = editDistance(word, name);
    if (distance <= limit) candidates.push_back({distance, &name});
  }
  // Stable, so that names at equal distance keep the order of the list.
  std::ranges::stable_sort(candidates, {}, &Candidate::distance);
  std::vector<std::string> closest;
  for (std::size_t i = 0; i < std::min(count, candidates.size()); ++i)
    closest.push_back(*candidates[i].name);
  return closest;
}

std::string didYouMean(std::string_view word, std::span<const std::string> names) {
  return didYouMeanText(closestNames(word, names));
}

std::string didYouMeanText(std::span<const std::string> suggestions) {
  if (suggestions.empty()) return "";
  std::string hint = " (did you mean ";
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    // " or " stands before the last name and a comma before those between: three give 'a', 'b' or
    // 'c', two give 'a' or 'b'.
    if (i > 0) hint += i + 1 == suggestions.size() ? " or " : ", ";
    hint += inQuotes(suggestions[i]);
  }
  return hint + "?)";
}

std::string hangingIndent(std::string_view label, std::string_view text, std::size_t column,
                          std::size_t width) {
  // The test keeps the unsigned subtraction from wrapping round; with no room left, a width of 1
  // puts each word on a line of its own.
  const std::vector<std::string> lines = wrapped(text, width > column ? width - column : 1);
  // At least two blanks have to separate label and text: with column 28 a label of 26 characters
  // still shares its line, and one of 27 has the text begin below it.
  const bool besideLabel = label.size() + 2 <= column;
  std::string out(label);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first line is padded from the label's end, the others from the line's start, so that all
    // begin at the same column.
    out += i == 0 && besideLabel ? std::string(column - label.size(), ' ')
                                 : "\n" + std::string(column, ' ');
    out += lines[i];
  }
  return out + '\n';
}

std::vector<std::filesystem::path> pluginCandidates(const std::filesystem::path& tool,
                                                    std::optional<std::string_view> pluginPath) {
  std::vector<std::filesystem::path> candidates;
  // An empty tool means its place is not known; the two places worked out from it are then left
  // out.
  if (!tool.empty()) {
    // Drops the file name and two folders: /r/a/b/tool gives /r. The bundle is looked for right
    // there, as in a build tree, and then in OFX/Plugins, as in a release.
    const std::filesystem::path root = tool.parent_path().parent_path().parent_path();
    candidates.push_back(root / kBundleName);
    candidates.push_back(root / "OFX" / "Plugins" / kBundleName);
  }
  const std::filesystem::path installed = std::filesystem::path(kInstalledPlugins) / kBundleName;
  // The release place above can be this same folder; the test keeps it from being tried and named
  // twice.
  if (std::find(candidates.begin(), candidates.end(), installed) == candidates.end())
    candidates.push_back(installed);
  std::string_view folders = pluginPath.value_or("");
  // One folder per ':'-separated entry, with empty entries skipped: "/a::/b" gives two. These come
  // last, so the variable does not override a bundle found in an earlier place.
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    if (!folder.empty()) candidates.push_back(std::filesystem::path(folder) / kBundleName);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
  }
  return candidates;
}

std::filesystem::path locatePlugin(const std::optional<std::filesystem::path>& given) {
  if (given) {
    // A path given is never replaced by the search: if it holds no plug-in, the run ends here.
    if (!holdsPlugin(*given)) {
      throw UserError("--plugin " + inQuotes(*given) + ": no OpenFX bundle or .ofx file there");
    }
    return *given;
  }
  // A failure to find the tool is no error here: toolFile then returns an empty path and the other
  // places are still tried.
  std::error_code ignored;
  const std::vector<std::filesystem::path> candidates =
      pluginCandidates(toolFile(ignored), pluginPathVariable());
  for (const std::filesystem::path& candidate : candidates) {
    if (holdsPlugin(candidate)) return candidate;
  }
  // Names every place tried, in order of preference, so the message shows where a plug-in could
  // go.
  std::string looked;
  for (const std::filesystem::path& candidate : candidates)
    looked += (looked.empty() ? "" : ", ") + inQuotes(candidate);
  throw UserError("no Tavrin plug-in found (looked for " + looked +
                  "); build it, install it, or give --plugin PATH");
}

std::filesystem::path toolFile(std::error_code& error) {
  // On Linux this link names the running program's file, whatever name or folder it was started
  // by.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

}  // namespace tavrin::cli
