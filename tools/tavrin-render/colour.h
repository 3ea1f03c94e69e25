#pragma once

// Colour: what a written file's values mean (the plug-in's timeline encoding, for the files'
// headers), and the conversions of frames and plates between the plug-in's linear Rec.709 and
// a colour space of an OpenColorIO configuration, done in a module loaded only by a run that
// names one.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/colour_matrices.h"

namespace tavrin::cli {

class FloatImage;

// What a written file's colour values mean, for the headers that say so.
struct ImageColour {
  std::optional<Primaries> primaries;  // of its RGB, with their white; none when not known
  bool acesContainer = false;          // ACES2065-1: linear AP0, as SMPTE ST 2065-4 marks it
};

// The colour of the plug-in's timeline encoding of that option label ("ACEScg", "sRGB", …):
// Rec.709 for the three Rec.709 encodings, AP1 for ACEScg and ACEScct, BT.2020 for linear
// Rec.2020, PQ and HLG, P3 with the D65 white for Display P3, AP0 and the ACES container flag
// for ACES2065-1; nothing for a label it does not know.
ImageColour encodingColour(std::string_view label);

// A conversion of straight RGB, four floats a pixel (alpha left alone), in place.
class ColourConversion {
 public:
  virtual ~ColourConversion() = default;
  virtual void apply(std::span<float> rgba) const = 0;
};

// The roles through which the plug-in's linear Rec.709 enters a configuration, by the exact
// matrix from Rec.709 to the role's primaries: the first of these the configuration has.
inline constexpr std::string_view kAcesInterchange = "aces_interchange";
inline constexpr std::string_view kXyzInterchange = "cie_xyz_d65_interchange";

// OpenColorIO, in tavrin-render-colour.so beside the program. Each function throws UserError
// naming the configuration file when it does not load or lacks what is asked for.
struct ColourLibrary {
  // The configuration's colour spaces, in its order.
  std::vector<std::string> (*colourSpaces)(const std::filesystem::path& config);
  // Linear Rec.709 to `space`, or (`toRec709`) `space` to linear Rec.709; null when the
  // configuration has no colour space (or role, or alias) of that name.
  std::unique_ptr<ColourConversion> (*conversion)(const std::filesystem::path& config,
                                                  const std::string& space, bool toRec709);
};

// The colour library of this program: loaded on first use, or linked in.
const ColourLibrary& colourLibrary();

// The configuration a run names: `given` (--ocio-config), else the file in $OCIO. Throws
// UserError "<option> needs an OpenColorIO configuration: give --ocio-config FILE or set OCIO"
// when there is neither, and openRegularFile's UserError when it is no regular file.
std::filesystem::path colourConfig(const std::optional<std::filesystem::path>& given,
                                   std::string_view option);

// The conversion of a colour space named by `option` (--colorspace, --source-colorspace) in the
// run's configuration: from linear Rec.709, or `toRec709`. Throws UserError "<option> 'NAME' is
// not a colour space of the OpenColorIO configuration 'FILE' (did you mean …?)", and what
// colourConfig and the library throw.
std::unique_ptr<ColourConversion> namedConversion(const std::optional<std::filesystem::path>& given,
                                                  const std::string& space, bool toRec709,
                                                  std::string_view option);

// Converts the colour of an image through `conversion`: premultiplied colour is made straight
// first and premultiplied again after (colour 0 where alpha is 1e-8 or less), straight colour is
// converted as it is. The rows are shared out among the process's workers.
void convertColour(const ColourConversion& conversion, FloatImage& image, bool premultiplied);

}  // namespace tavrin::cli

// The one symbol the colour module exports.
extern "C" const tavrin::cli::ColourLibrary* tavrinColourLibrary();
