/*
 * Turns the command line into an Options value, with one static table of rows driving the parser,
 * the --help text and the arguments passed on to farm chunks. A row says whether its option takes
 * a value and holds the function that converts the text and stores it, so a new option usually
 * needs only a new row. Parsing goes word by word from left to right and stops at the first
 * UserError; rules between options are left to checkOptions, which runs once all words are stored.
 * The context is not settled during parsing but worked out from the finished options on demand.
 */
#include "options.h"

#include <algorithm>
#include <array>
#include <set>

#include "chunk.h"
#include "closest_names.h"
#include "frame_range.h"
#include "in_quotes.h"
#include "option_checks.h"
#include "parse_value.h"
#include "slurm_values.h"
#include "text_wrap.h"
#include "user_error.h"

namespace tavrin::cli {
namespace {

using Apply = void (*)(Options&, std::string_view value, std::string_view option);

// One row of the option table. The texts are views, so they must point at string literals or other
// storage that outlives the table.
struct OptionSpec {
  std::string_view heading;  // starts a group of options in --help
  std::string_view name;
  std::string_view shortName;
  std::string_view value;  // the value's placeholder; empty for a flag
  std::string_view help;
  // Gets the long name as its option argument even when the short one was typed, so messages name
  // -o as --output.
  Apply apply;
  // Without this a second use is refused; with it, apply must append instead of overwrite.
  bool repeatable = false;
  bool submitOnly = false;  // for the submitting run, not handed on to the chunks
};

// Shared wording for a value of the wrong form; it never returns, so callers need no code after it
// for the refused case.
[[noreturn]] void refuse(std::string_view option, std::string_view text, std::string_view expected) {
  throw UserError(std::string(option) + " " + inQuotes(text) + ": expected " + std::string(expected));
}

// The position in names is cast straight to Context, so this order must stay that of the
// enumerators.
Context parseContext(std::string_view text, std::string_view option) {
  static const std::array<std::string, 3> names{"generator", "filter", "general"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (text == names[i]) return static_cast<Context>(i);
  }
  throw UserError(std::string(option) + " " + inQuotes(text) + ": expected generator, filter or general" +
                  didYouMean(text, names));
}

// Splits at the first '=', so the value may hold more of them, and it may be empty: "phase=" gives
// the name phase and an empty value. Whether such a control exists is not examined here.
ControlSetting parseSetting(std::string_view text, std::string_view option) {
  const std::size_t equals = text.find('=');
  if (equals == 0 || equals == std::string_view::npos) refuse(option, text, "NAME=VALUE (e.g. phase=0.25)");
  return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)), std::string(text)};
}

// For eclipseProgress@12=0.5 the '@' is at 15 and the '=' at 18, so the frame is the 2 characters
// from 16, "12". The value stays text, as in parseSetting.
ControlKey parseKey(std::string_view text, std::string_view option) {
  constexpr std::string_view kForm = "NAME@FRAME=VALUE (e.g. eclipseProgress@12=0.5)";
  const std::size_t at = text.find('@');
  // The search starts at the '@', so the '=' found always follows the frame number. Without an '@'
  // it starts at 0, and the next line refuses the text anyway.
  const std::size_t equals = text.find('=', at == std::string_view::npos ? 0 : at);
  if (at == 0 || at == std::string_view::npos || equals == std::string_view::npos) refuse(option, text, kForm);
  // Gives parseInteger a label that names the whole key, since its own argument is only the frame
  // part.
  const std::string what = std::string(option) + " " + inQuotes(text) + " frame";
  const int frame = parseInteger(text.substr(at + 1, equals - at - 1), what);
  return {std::string(text.substr(0, at)), frame, std::string(text.substr(equals + 1)), std::string(text)};
}

// --at TIME: sky mode from that UTC date and time; the plug-in reads the time itself.
void addSkyTime(Options& o, std::string_view text, std::string_view option) {
  // Both settings carry the words as typed, because the user never wrote skyMode or skyTime.
  const std::string given = std::string(option) + " " + std::string(text);
  o.settings.push_back({"skyMode", "1", given});
  o.settings.push_back({"skyTime", std::string(text), given});
}

// --site LAT,LON[,ELEVATION]: degrees north and east, metres.
void addSite(Options& o, std::string_view text, std::string_view option) {
  // In the order in which the fields are typed; the array's size is also the highest number of
  // fields accepted.
  static constexpr std::array<const char*, 3> kControls{"siteLatitude", "siteLongitude", "siteElevation"};
  const std::string given = std::string(option) + " " + std::string(text);
  std::size_t start = 0;
  std::size_t count = 0;
  // The last field ends at text.size(), which sets start one past it and ends the loop. In
  // "25.29,-104.12" the comma is at 5 and the size is 13, so start goes 0, 6, 14. With <= a
  // trailing comma still yields an empty field for parseNumber to judge, instead of being passed
  // over.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    // Tested before the field is stored, so a fourth field is refused and never indexes past
    // kControls.
    if (count == kControls.size()) refuse(option, text, "LAT,LON or LAT,LON,ELEVATION (e.g. 25.29,-104.12,1000)");
    const std::string_view field = text.substr(start, comma - start);
    // Called only to refuse text that is not a number; the setting keeps the digits as typed,
    // without a round trip through double.
    parseNumber(field, given);
    o.settings.push_back({kControls[count++], std::string(field), given});
    start = comma + 1;
  }
  // A single field has already been stored by now, but the throw abandons the whole Options value,
  // so no half-given site gets through.
  if (count < 2) refuse(option, text, "LAT,LON or LAT,LON,ELEVATION (e.g. 25.29,-104.12,1000)");
}

// Zero is refused and 1, the full size, is accepted.
double parseRenderScale(std::string_view text, std::string_view option) {
  const double scale = parseNumber(text, option);
  if (scale <= 0 || scale > 1) {
    throw UserError(std::string(option) + ": " + inQuotes(text) + " is out of range (above 0, at most 1)");
  }
  return scale;
}

// Zero must stay out, because checkTimes divides frame numbers by this rate.
double parseFrameRate(std::string_view text, std::string_view option) {
  const double rate = parseNumber(text, option);
  if (rate <= 0 || rate > 1000) {
    throw UserError(std::string(option) + ": " + inQuotes(text) + " is out of range (above 0, at most 1000)");
  }
  return rate;
}

// Both ends are included: 1 and kMaxChunks are accepted.
int parseChunkCount(std::string_view text, std::string_view option) {
  const int count = parseInteger(text, option);
  if (count < 1 || count > kMaxChunks) {
    throw UserError(std::string(option) + ": " + inQuotes(text) + " is out of range (1 to " + std::to_string(kMaxChunks) + ")");
  }
  return count;
}

// Only checks the word and returns nothing, since there is no other scheduler to choose; the
// caller sets the submit flag itself.
void parseScheduler(std::string_view text, std::string_view option) {
  if (text != "slurm") {
    throw UserError(std::string(option) + " " + inQuotes(text) +
                    ": expected slurm (with another scheduler, run --chunk auto/N in its array job)");
  }
}

// The parser lets an empty value through, as in --output= or -o "", so options that name a file
// refuse it here.
std::string nonEmpty(std::string_view text, std::string_view option) {
  if (text.empty()) throw UserError(std::string(option) + " needs a file name");
  return std::string(text);
}

// Built on the first call and constant afterwards, which keeps the row pointers from findOption
// valid for the rest of the run. The order of the rows is the order of --help, and a row with an
// empty heading belongs to the group above it. The lambdas capture nothing, as they must to
// convert to the plain function pointer Apply.
const std::vector<OptionSpec>& optionTable() {
  static const std::vector<OptionSpec> table{
      {"Plug-in and project", "--plugin", "", "PATH",
       "The Tavrin.ofx.bundle folder or the .ofx file in it. Default: the bundle built beside this tool, "
       "else /usr/OFX/Plugins/Tavrin.ofx.bundle, else the first Tavrin.ofx.bundle in the folders of "
       "OFX_PLUGIN_PATH.",
       [](Options& o, std::string_view v, std::string_view n) { o.plugin = nonEmpty(v, n); }},
      {"", "--context", "", "NAME",
       "generator, filter or general. Default: generator without a plate, filter with --source, general "
       "with --holdout.",
       [](Options& o, std::string_view v, std::string_view n) { o.context = parseContext(v, n); }},
      {"", "--size", "", "WxH",
       "The project size without a plate (default 1920x1080); with --source the frame is the plate's "
       "size.",
       [](Options& o, std::string_view v, std::string_view n) { o.size = parseSize(v, n); }},
      {"", "--scale", "", "S",
       "Render scale for proxy renders, above 0 and at most 1 (default 1): frames and plates are S times "
       "the full size; the picture is the same.",
       [](Options& o, std::string_view v, std::string_view n) { o.scale = parseRenderScale(v, n); }},
      {"", "--fps", "", "F", "Frame rate, above 0 and at most 1000 (default 24): frame N is at N / F seconds for the "
       "animation controls.",
       [](Options& o, std::string_view v, std::string_view n) { o.fps = parseFrameRate(v, n); }},
      {"Controls", "--look", "", "NAME|INDEX",
       "Applies a built-in look by name or index, as pressing Apply look does: it sets the look-related "
       "controls and keeps placement, animation and output settings. --set and --key come after it.",
       [](Options& o, std::string_view v, std::string_view) { o.look = std::string(v); }},
      {"", "--set", "", "NAME=VALUE",
       "Sets a control (repeatable). A choice takes an option's index or its label, e.g. "
       "--set output=\"Transparent layer\".",
       [](Options& o, std::string_view v, std::string_view n) { o.settings.push_back(parseSetting(v, n)); },
       true},
      {"", "--key", "", "NAME@FRAME=VALUE",
       "Sets a keyframe (repeatable); numbers move linearly between keys, choices step.",
       [](Options& o, std::string_view v, std::string_view n) { o.keys.push_back(parseKey(v, n)); }, true},
      {"", "--list-looks", "", "", "Prints the built-in looks with their indices, then exits.",
       [](Options& o, std::string_view, std::string_view) { o.listLooks = true; }},
      {"", "--list-controls", "", "",
       "Prints every control by group (name, label, kind, default, range, options), then exits.",
       [](Options& o, std::string_view, std::string_view) { o.listControls = true; }},
      {"Sky", "--at", "", "TIME",
       "Sky mode: the Moon of that UTC date and time at frame 0 (ISO 8601, e.g. 2024-04-08T18:17Z), "
       "frame N being N / --fps seconds later. Sets skyMode and skyTime.",
       addSkyTime},
      {"", "--site", "", "LAT,LON[,ELEV]",
       "The place of the sky: latitude (north positive) and longitude (east positive) in degrees, "
       "elevation in metres. Sets siteLatitude, siteLongitude and siteElevation.",
       addSite},
      {"", "--sky-report", "", "",
       "Prints, for each frame, one JSON line of the sky the plug-in computes (instant, the Moon's "
       "and the Sun's places, phase, angles, librations and the control values it derives) "
       "instead of rendering.",
       [](Options& o, std::string_view, std::string_view) { o.skyReport = true; }},
      {"Plates", "--source", "", "FILE",
       "The plate to composite over (EXR, PNG, JPEG, TIFF or DPX). Every frame of a sequence must have the same "
       "size.",
       [](Options& o, std::string_view v, std::string_view n) { o.source = nonEmpty(v, n); }},
      {"", "--holdout", "", "FILE",
       "A foreground matte (its alpha, or grey for files without alpha) that hides the Moon; uses the "
       "general context.",
       [](Options& o, std::string_view v, std::string_view n) { o.holdout = nonEmpty(v, n); }},
      {"Frames and output", "--frames", "", "N|A-B|A-B:STEP",
       "The frames to render (default 1), within ±1e9 frames and ±1e9 seconds. Frames are independent: "
       "a range can be split across machines.",
       [](Options& o, std::string_view v, std::string_view) { o.frames = parseFrameRange(v); }},
      {"", "--output", "-o", "FILE",
       ".exr: RGBA 32-bit float, the values the plug-in wrote; .png: 8-bit RGBA, clamped to 0..1.",
       [](Options& o, std::string_view v, std::string_view n) { o.output = nonEmpty(v, n); }},
      {"", "--half", "", "", "Writes EXR as 16-bit half floats.",
       [](Options& o, std::string_view, std::string_view) { o.halfFloat = true; }},
      {"", "--contact-sheet", "", "FILE",
       "Renders every look, each with the other controls as given, into one labelled grid (PNG or EXR).",
       [](Options& o, std::string_view v, std::string_view n) { o.contactSheet = nonEmpty(v, n); }},
      {"", "--frame-sheet", "", "FILE",
       "Renders every frame of --frames into one labelled grid (PNG or EXR); in sky mode each "
       "frame is labelled with its UTC date and time, else with its number.",
       [](Options& o, std::string_view v, std::string_view n) { o.frameSheet = nonEmpty(v, n); }},
      {"", "--test-plate", "", "FILE",
       "Writes a made-up plate (a dusk sky gradient with a few stars) of --size instead of rendering, "
       "for trying the compositing modes without footage.",
       [](Options& o, std::string_view v, std::string_view n) { o.testPlate = nonEmpty(v, n); }},
      {"", "--quiet", "", "", "No progress bar (it is drawn only when standard error is a terminal).",
       [](Options& o, std::string_view, std::string_view) { o.quiet = true; }},
      {"", "--help", "-h", "", "Prints this help.",
       [](Options& o, std::string_view, std::string_view) { o.help = true; }},
      {"Render farm", "--chunk", "", "K/N|auto/N",
       "Renders only the K-th (from 1) of N equal consecutive pieces of --frames. auto takes K from "
       "SLURM_ARRAY_TASK_ID, else TAVRIN_CHUNK, so that any scheduler's array job can run the command as is.",
       [](Options& o, std::string_view v, std::string_view n) { o.farm.chunk = parseChunk(v, n); }},
      {"", "--skip-existing", "", "",
       "Leaves out frames whose -o file is already there (files are renamed into place whole), so that a "
       "chunk run again renders only what is missing.",
       [](Options& o, std::string_view, std::string_view) { o.farm.skipExisting = true; }},
      {"", "--submit", "", "slurm",
       "Checks the run as a local one does, writes an sbatch script beside the -o files and submits it as "
       "one array job of --chunks tasks; prints the job id.",
       [](Options& o, std::string_view v, std::string_view n) {
         // Comes first, so that submit is set only for a scheduler that was accepted.
         parseScheduler(v, n);
         o.farm.submit = true;
       },
       false, true},
      {"", "--chunks", "", "N", "The number of array tasks of --submit, each rendering one --chunk.",
       [](Options& o, std::string_view v, std::string_view n) { o.farm.chunks = parseChunkCount(v, n); }, false, true},
      {"", "--partition", "", "NAME", "The Slurm partition to submit to (default: the cluster's).",
       [](Options& o, std::string_view v, std::string_view n) { o.farm.partition = parsePartition(v, n); }, false,
       true},
      {"", "--time", "", "LIMIT", "Each task's time limit, as sbatch takes it (90, 1:30:00, 1-0).",
       [](Options& o, std::string_view v, std::string_view n) {
         // The parsed result is dropped: the limit is kept as typed, in sbatch's own notation.
         // --wait-limit below stores the parsed result instead.
         parseSlurmTime(v, n, true);
         o.farm.timeLimit = std::string(v);
       },
       false, true},
      {"", "--wait", "", "",
       "Waits for the array job to end, names the chunks that failed with their exit codes, and exits 0 "
       "only if every frame of --frames was written.",
       [](Options& o, std::string_view, std::string_view) { o.farm.wait = true; }, false, true},
      {"", "--wait-limit", "", "LIMIT", "How long --wait waits at most, in --time's form (default 1-0, a day).",
       [](Options& o, std::string_view v, std::string_view n) { o.farm.waitLimit = parseSlurmTime(v, n, false); },
       false, true},
  };
  return table;
}

// Matches whole names only, without abbreviations, and returns null for an unknown word; callers
// decide whether that is an error.
const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& row : optionTable()) {
    // The test for an empty short name keeps an empty argument from matching the first row that
    // has none.
    if (name == row.name || (!row.shortName.empty() && name == row.shortName)) return &row;
  }
  return nullptr;
}

// A word without a leading dash is most likely a stray value, so it gets a different message and
// no suggestion of a similar option.
[[noreturn]] void refuseUnknown(std::string_view argument) {
  if (!argument.starts_with('-')) {
    throw UserError("unexpected argument " + inQuotes(argument) + " (options start with --; see --help)");
  }
  std::vector<std::string> names;
  for (const OptionSpec& row : optionTable()) names.emplace_back(row.name);
  // Empty when no name is close enough; the message then points to --help.
  std::string hint = didYouMean(argument, names);
  throw UserError("unknown option " + inQuotes(argument) + (hint.empty() ? " (see --help)" : hint));
}

// Builds the left column of --help, for example "  -o, --output FILE"; a flag ends after its name.
std::string usageLine(const OptionSpec& row) {
  std::string line = "  ";
  if (!row.shortName.empty()) line += std::string(row.shortName) + ", ";
  line += row.name;
  if (!row.value.empty()) line += " " + std::string(row.value);
  return line;
}

}  // namespace

// Each turn handles one option and, if its value is a separate word, that word too. Errors in
// single values surface in the order typed, before any rule between options is tested.
Options parseOptions(std::span<const std::string_view> arguments) {
  Options options;
  // Holds the long names from the table, so -o and --output count as the same option.
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    std::optional<std::string_view> attached;
    // Only the first '=' splits, so --set=phase=0.25 becomes --set with the value phase=0.25.
    // Short options are not split: -o=a.png is looked up whole and refused as unknown.
    if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
      attached = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
    }
    const OptionSpec* row = findOption(argument);
    // Passes the word as typed, with any attached value, since argument may have been cut at the
    // '='.
    if (row == nullptr) refuseUnknown(arguments[i]);
    if (!row->repeatable && !seen.insert(row->name).second) {
      throw UserError(std::string(row->name) + " is given twice");
    }
    if (row->value.empty()) {
      // Even --quiet= is refused, because an empty attached value still counts as given.
      if (attached) throw UserError(std::string(row->name) + " takes no value");
      row->apply(options, {}, row->name);
      continue;
    }
    // An attached value may be empty here; whether that is acceptable is up to the row's function.
    if (!attached && i + 1 == arguments.size()) {
      throw UserError(std::string(row->name) + " needs a value (" + std::string(row->value) + ")");
    }
    // The next word is taken as the value even if it starts with a dash, which negative numbers
    // need, as in --site -25.3,10. The increment makes the loop skip that word.
    row->apply(options, attached ? *attached : arguments[++i], row->name);
  }
  // With --help the combination is not checked, so that --help works on its own, although it
  // leaves nothing to render.
  if (!options.help) checkOptions(options);
  return options;
}

// Filters the original words instead of rebuilding them from Options, so the chunks get the values
// exactly as typed. "--look 11 --submit slurm --chunks 24 --wait" leaves "--look 11". It must
// split words the way parseOptions does, or a value would be taken for an option.
std::vector<std::string> chunkArguments(std::span<const std::string_view> arguments) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool attached = argument.starts_with("--") && argument.find('=') != std::string_view::npos;
    const OptionSpec* row = findOption(attached ? argument.substr(0, argument.find('=')) : argument);
    // An option and its separate value are kept or dropped together; flags, attached values and
    // unknown words count as one.
    const std::size_t words = row != nullptr && !row->value.empty() && !attached ? 2 : 1;
    // Bounded by the end of the list, in case the last option lacks its value.
    const std::size_t end = std::min(i + words, arguments.size());
    if (row == nullptr || !row->submitOnly) kept.insert(kept.end(), arguments.begin() + i, arguments.begin() + end);
    // The loop adds 1 again: a pair at 0 gives end 2, so i becomes 1 and the next turn starts at
    // 2.
    i = end - 1;
  }
  return kept;
}

// An explicit --context wins even if it does not suit the plates; checkPlates then refuses the
// mismatch.
Context effectiveContext(const Options& options) {
  if (options.context) return *options.context;
  // Tested before the source, because a run with both plates needs the general context.
  if (options.holdout) return Context::General;
  return options.source ? Context::Filter : Context::Generator;
}

// The spellings must match those parseContext accepts. The views point at literals and stay valid.
std::string_view contextName(Context context) {
  switch (context) {
    case Context::Generator: return "generator";
    case Context::Filter: return "filter";
    case Context::General: return "general";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new one is not handled.
  return "";
}

std::string usageText() {
  // The longest left part, "  --frames N|A-B|A-B:STEP", is 25 characters, so each option fits
  // before this column; a longer placeholder may call for a wider one.
  constexpr std::size_t kHelpColumn = 28;
  constexpr std::size_t kWidth = 100;
  std::string text =
      "Usage: tavrin-render [OPTIONS] -o FILE\n"
      "       tavrin-render [OPTIONS] --contact-sheet FILE | --frame-sheet FILE\n"
      "       tavrin-render [OPTIONS] --sky-report\n"
      "       tavrin-render --list-looks | --list-controls\n"
      "\n"
      "Renders the Moon with the Tavrin OpenFX plug-in, loaded and driven as a compositing host does,\n"
      "and writes EXR or PNG frames.\n";
  // Follows the table, so a new row shows up in the help by itself; the usage lines above and the
  // examples below are fixed text and must be kept in step by hand.
  for (const OptionSpec& row : optionTable()) {
    if (!row.heading.empty()) text += "\n" + std::string(row.heading) + ":\n";
    text += hangingIndent(usageLine(row), row.help, kHelpColumn, kWidth);
  }
  text +=
      "\n"
      "A run of # or a printf-style %04d in a file name stands for the frame number (shot.####.exr).\n"
      "Exit status: 0 done, 1 the plug-in failed to load or render (its status is named), 2 bad usage,\n"
      "3 a file could not be written (full disk, read-only folder) or a job could not be submitted,\n"
      "4 --wait: frames of the range are missing, 130/143 ended by SIGINT/SIGTERM.\n"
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
  return text;
}

}  // namespace tavrin::cli
