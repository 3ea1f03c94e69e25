/*
 * Tells which primaries an encoding label stands for, and converts images to or from a colour
 * space of an OpenColorIO configuration. namedConversion settles the configuration through
 * colourConfig, asks colourLibrary for the conversion and turns an unknown name into a UserError
 * with suggestions. convertColour then runs such a conversion over an image, row by row on several
 * workers, and convertRow takes premultiplied colour through straight colour and back.
 */
#include "colour.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

#include "command_line.h"
#include "foundation/bounded_parallel.h"
#include "images.h"
#include "wording.h"

namespace tavrin::cli {
namespace {

constexpr float kInvisible = 1e-8f;  // alpha at or below which a pixel has no colour
constexpr int kRowsPerTask = 16;

struct EncodingRow {
  std::string_view name;
  Primaries primaries;
  bool acesContainer = false;
};

// By the option labels' leading names, which a label may follow with a word of its own.
constexpr std::array<EncodingRow, 10> kEncodings{{
    {"Linear Rec.709", primaries::rec709},
    {"sRGB", primaries::rec709},
    {"Rec.709 gamma 2.4", primaries::rec709},
    {"ACEScg", primaries::ap1},
    {"ACEScct", primaries::ap1},
    {"Linear Rec.2020", primaries::rec2020},
    {"Rec.2100 PQ", primaries::rec2020},
    {"Rec.2100 HLG", primaries::rec2020},
    {"Display P3", primaries::p3d65},
    {"ACES2065-1", primaries::ap0, true},
}};

// The name has to end at a space or at the label's end: "sRGB" matches "sRGB" and "sRGB (x)" but
// not "sRGBx".
bool named(std::string_view label, std::string_view name) {
  return label.starts_with(name) && (label.size() == name.size() || label[name.size()] == ' ');
}

void convertRow(const ColourConversion& conversion, std::span<float> row, bool premultiplied) {
  if (!premultiplied) return conversion.apply(row);
  for (std::size_t i = 0; i < row.size(); i += 4) {
    // Alpha is taken within 0 to 1 here and in the loop below, so both use the same factor: colour
    // 0.2 at alpha 0.5 is converted as 0.4, and the result is halved. This relies on apply leaving
    // alpha alone.
    const float a = std::clamp(row[i + 3], 0.0f, 1.0f);
    const float k = a > kInvisible ? 1 / a : 0;
    for (std::size_t c = 0; c < 3; ++c) row[i + c] *= k;
  }
  conversion.apply(row);
  for (std::size_t i = 0; i < row.size(); i += 4) {
    const float a = std::clamp(row[i + 3], 0.0f, 1.0f);
    const float m = a > kInvisible ? a : 0;
    for (std::size_t c = 0; c < 3; ++c) row[i + c] *= m;
  }
}

}  // namespace

ImageColour encodingColour(std::string_view label) {
  for (const EncodingRow& row : kEncodings) {
    if (named(label, row.name)) return {row.primaries, row.acesContainer};
  }
  return {};
}

std::filesystem::path colourConfig(const std::optional<std::filesystem::path>& given,
                                   std::string_view option) {
  const char* environment = std::getenv("OCIO");
  // An OCIO variable that is set but empty counts as not set.
  if (!given && (environment == nullptr || *environment == '\0')) {
    throw UserError(std::string(option) +
                    " needs an OpenColorIO configuration: give --ocio-config FILE or set OCIO");
  }
  const std::filesystem::path file = given ? *given : std::filesystem::path(environment);
  // The checks every file a user names gets: a regular file of bounded size.
  static_cast<void>(openRegularFile(file));
  return file;
}

std::unique_ptr<ColourConversion> namedConversion(const std::optional<std::filesystem::path>& given,
                                                  const std::string& space, bool toRec709,
                                                  std::string_view option) {
  const std::filesystem::path config = colourConfig(given, option);
  std::unique_ptr<ColourConversion> converts = colourLibrary().conversion(config, space, toRec709);
  if (!converts) {
    // The names are read only after the lookup has failed, for the suggestions.
    const std::vector<std::string> names = colourLibrary().colourSpaces(config);
    throw UserError(std::string(option) + " " + inQuotes(space) +
                    " is not a colour space of the OpenColorIO configuration " + inQuotes(config) +
                    didYouMean(space, names) + " (see --list-colorspaces)");
  }
  return converts;
}

void convertColour(const ColourConversion& conversion, FloatImage& image, bool premultiplied) {
  const int height = image.height();
  foundation::boundedParallel(
      static_cast<std::uint64_t>(height), kRowsPerTask, [] {},
      [&](std::uint64_t y) {
        // Each call writes a row of its own, and the conversion is shared through its const apply.
        convertRow(conversion, image.row(static_cast<int>(y)), premultiplied);
      });
}

}  // namespace tavrin::cli
