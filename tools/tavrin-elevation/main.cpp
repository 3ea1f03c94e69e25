// tavrin-elevation: turns a PDS elevation model into the plug-in's moon-height.bin.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/arguments.h"
#include "common/utf8_path.h"
#include "convert_elevation.h"
#include "tavrin_version.h"

namespace {

// Repeats rules kept elsewhere, such as the defaults 1 and 0 in demLayout and the -20 to 20 km
// range heightKm reports, so it has to change along with them.
constexpr const char* kUsage =
    "Usage: tavrin-elevation [--label LABEL] IMAGE OUTPUT\n"
    "\n"
    "Converts a PDS simple-cylindrical elevation image (IMG) of the whole Moon into\n"
    "moon-height.bin, the elevation map of the plug-in's Resources folder: heights in km\n"
    "relative to the reference radius, row 0 at the north pole, column 0 at longitude -180.\n"
    "\n"
    "  IMAGE          the elevation image, such as LOLA's LDEM_4.IMG: 16-bit integer or\n"
    "                 32-bit float samples, either byte order, as its label says\n"
    "  OUTPUT         the file to write; it is replaced only once the whole image is converted,\n"
    "                 and never when it is not a regular file or is the image or the label\n"
    "  --label LABEL  the PDS label describing IMAGE (default: IMAGE with the extension .LBL)\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "The label gives LINES, LINE_SAMPLES, SAMPLE_TYPE, SAMPLE_BITS, UNIT, SCALING_FACTOR and\n"
    "OFFSET (which default to 1 and 0; a unit written on either, <M> or <KM>, is theirs), and\n"
    "the map projection's latitude and longitude range. SCALING_FACTOR must not be 0, and\n"
    "every height must lie within -20..20 km.\n";

// An empty label means that --label was not given, and labelBeside then looks for one.
struct Arguments {
  std::filesystem::path image;
  std::filesystem::path output;
  std::optional<std::filesystem::path> label;
};

// The label beside the image: its name with .LBL (or .lbl) in place of the extension.
std::filesystem::path labelBeside(const std::filesystem::path& image) {
  // For moon.IMG this tries moon.LBL, then moon.lbl, and the first that exists wins. exists() can
  // itself throw, for instance on a folder without access, which main reports like any other
  // failure.
  for (const char* extension : {".LBL", ".lbl"}) {
    std::filesystem::path label = image;
    label.replace_extension(extension);
    if (std::filesystem::exists(label)) return label;
  }
  throw std::runtime_error("no label beside " + tavrin::tools::utf8Text(image) +
                           " (give one with --label)");
}

// Status 2 marks a wrong command line, apart from status 1 for a conversion that failed.
int usageError(const std::string& message) {
  std::cerr << "tavrin-elevation: " << message << "\n(see tavrin-elevation --help)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words;
  try {
    words = tavrin::tools::commandLineArguments(argc, argv);
  } catch (const std::exception& error) {
    return usageError(error.what());
  }
  // These views point into words, which therefore has to stay alive and unchanged while args is
  // used.
  const std::vector<std::string_view> args(words.begin(), words.end());
  Arguments arguments;
  std::vector<std::filesystem::path> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Arguments are handled in order, so --help takes effect at once unless an earlier argument
    // was already refused.
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (args[i] == "--version") {
      std::cout << "tavrin-elevation " << tavrin::kVersion << '\n';
      return 0;
    }
    if (args[i] == "--label") {
      if (i + 1 == args.size()) return usageError("--label needs a file");
      // Stepping i past the file name keeps it from being counted as IMAGE or OUTPUT. The name is
      // taken as it stands, even with a leading dash, and a repeated --label replaces the earlier
      // one.
      arguments.label = tavrin::tools::utf8Path(args[++i]);
    } else if (args[i].starts_with("-") && args[i] != "-") {
      return usageError("unknown option " + std::string(args[i]));
    } else {
      // A lone "-" lands here as an ordinary file name; another name with a leading dash has to be
      // written like ./-map.bin.
      files.push_back(tavrin::tools::utf8Path(args[i]));
    }
  }
  if (files.size() != 2) return usageError("give the elevation image and the output file");
  arguments.image = files[0];
  arguments.output = files[1];

  try {
    // Looking for the label inside the try block turns a missing one into a message and status 1.
    const std::filesystem::path label =
        arguments.label ? *arguments.label : labelBeside(arguments.image);
    tavrin::elevation::convertElevation(arguments.image, label, arguments.output);
  } catch (const std::exception& error) {
    std::cerr << "tavrin-elevation: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
