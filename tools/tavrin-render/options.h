#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "farm_options.h"
#include "float_image.h"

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

// What the command line asks for. File names are kept as given: they may hold frame patterns.
struct Options {
  bool help = false;
  bool listLooks = false;
  bool listControls = false;
  bool quiet = false;
  bool halfFloat = false;
  bool skyReport = false;
  std::optional<std::filesystem::path> plugin;
  std::optional<Context> context;
  std::optional<ImageSize> size;
  double scale = 1;
  double fps = 24;
  std::optional<std::string> look;
  std::vector<ControlSetting> settings;
  std::vector<ControlKey> keys;
  std::optional<std::string> source;
  std::optional<std::string> holdout;
  std::vector<int> frames{1};
  std::optional<std::string> output;
  std::optional<std::string> contactSheet;
  std::optional<std::string> frameSheet;
  std::optional<std::string> testPlate;
  FarmOptions farm;
};

inline constexpr ImageSize kDefaultSize{1920, 1080};

// Parses the arguments after the program name. Throws UserError for an unknown option (with the
// closest options suggested), a missing or malformed value, an option given twice or a
// combination that cannot work (see checkOptions).
Options parseOptions(std::span<const std::string_view> arguments);

// The arguments every chunk of a --submit run is given: these, without the submission's own
// options (--submit, --chunks, --partition, --time, --wait, --wait-limit).
std::vector<std::string> chunkArguments(std::span<const std::string_view> arguments);

// The context a run uses: the one asked for, else generator without plates, filter with a source
// and general with a holdout.
Context effectiveContext(const Options& options);
std::string_view contextName(Context context);

// The text of --help.
std::string usageText();

}  // namespace tavrin::cli
