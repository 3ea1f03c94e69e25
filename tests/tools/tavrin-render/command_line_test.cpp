// The command line's values, its hints for mistyped words, and where it looks for the plug-in.

#include "tavrin-render/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"
#include "tavrin-render/wording.h"

namespace tavrin::cli {
namespace {

using Paths = std::vector<std::filesystem::path>;

// Runs the call and returns the text of the UserError it throws. A call that throws nothing gives
// "no error", so the comparison shows up as an ordinary text mismatch. Any other exception type
// passes through and fails the test.
std::string errorOf(const std::function<void()>& parse) {
  try {
    parse();
  } catch (const UserError& error) {
    return error.what();
  }
  return "no error";
}

TEST(ParseOptions, AtWithoutFramesRendersItsOwnInstant) {
  using Arguments = std::vector<std::string_view>;
  // Naming an instant alone yields the single frame 0. Once --frames is given as well, the instant
  // leaves that list alone, so 1-2 stays {1, 2}.
  EXPECT_EQ(parseOptions(Arguments{"--at", "2024-04-08T18:17Z", "-o", "m.png"}).frames,
            std::vector<int>{0});
  EXPECT_EQ(parseOptions(Arguments{"--frames", "1-2", "--at", "2024-04-08T18:17Z", "-o", "m.#.png"})
                .frames,
            (std::vector<int>{1, 2}));
  // With neither --at nor --frames the default is frame 1, so frame 0 above comes from --at and is
  // not the general default.
  EXPECT_EQ(parseOptions(Arguments{"--set", "skyMode=1", "-o", "m.png"}).frames,
            std::vector<int>{1});
}

TEST(ParseOptions, CompressionIsAKnownMethodForAnExrFile) {
  using Arguments = std::vector<std::string_view>;
  // An option that was not given stays empty instead of being filled with a method, so callers can
  // tell "not asked for" from a chosen one.
  EXPECT_EQ(parseOptions(Arguments{"-o", "m.exr"}).compression, std::nullopt);
  for (const ExrCodec& codec : kExrCodecs) {
    EXPECT_EQ(parseOptions(Arguments{"--compression", codec.name, "-o", "m.exr"}).compression,
              codec.compression);
  }
  // One EXR output is enough for the option to apply: here the frames go to PNG and only the
  // contact sheet is an EXR.
  EXPECT_EQ(
      parseOptions(Arguments{"--compression", "piz", "--contact-sheet", "s.exr", "-o", "m.png"})
          .compression,
      ExrCompression::Piz);
  // Case is ignored and both suggestions are one edit away: 'zips' by replacing the 2, 'zip' by
  // dropping it. Being equally near, they appear in the order of the method list, where zips
  // precedes zip.
  EXPECT_EQ(errorOf([] {
              parseOptions(Arguments{"--compression", "Zip2", "-o", "m.exr"});
            }),
            "--compression 'Zip2': expected none, rle, zips, zip, piz, pxr24, b44, b44a, dwaa or "
            "dwab (did you mean 'zips' or 'zip'?)");
  EXPECT_EQ(errorOf([] {
              parseOptions(Arguments{"--compression", "zip", "-o", "m.png"});
            }),
            "--compression applies to EXR files: give -o FILE.exr");
}

TEST(ParseValue, NumbersAreWholeFiniteDecimals) {
  EXPECT_EQ(parseNumber("0.5", "--scale"), 0.5);
  EXPECT_EQ(parseNumber("-2", "--scale"), -2.0);
  EXPECT_EQ(parseNumber("+1e-3", "--scale"), 1e-3);
  EXPECT_EQ(parseNumber(".25", "--scale"), 0.25);
  // The whole text has to be the number: blanks on either side, trailing letters, hexadecimal, a
  // decimal comma and doubled signs are refused, not read up to the first bad character.
  for (const char* text : {"", "abc", "1.5x", " 1", "1 ", "0x10", "1,5", "+-1", "--1"}) {
    EXPECT_EQ(errorOf([&] { parseNumber(text, "--scale"); }),
              "--scale: '" + std::string(text) + "' is not a number");
  }
  // 1e999 is well formed but exceeds the largest double, about 1.8e308, so it gets a message of
  // its own. The words inf and nan below get a third.
  EXPECT_EQ(errorOf([] { parseNumber("1e999", "--fps"); }), "--fps: '1e999' is out of range");
  for (const char* text : {"inf", "-inf", "nan"}) {
    EXPECT_EQ(errorOf([&] { parseNumber(text, "--fps"); }),
              "--fps: '" + std::string(text) + "' is not a finite number");
  }
}

TEST(ParseValue, IntegersAreWholeNumbersInRange) {
  EXPECT_EQ(parseInteger("12", "--look"), 12);
  EXPECT_EQ(parseInteger("-3", "--look"), -3);
  // The value decides, not the spelling: 2.0 is whole and passes, 1.5 is not.
  EXPECT_EQ(parseInteger("2.0", "--look"), 2);
  EXPECT_EQ(errorOf([] { parseInteger("1.5", "--look"); }), "--look: '1.5' is not a whole number");
  // Three billion is whole but above 2147483647, the largest 32-bit int, so it has to be caught
  // before the conversion to int.
  EXPECT_EQ(errorOf([] { parseInteger("3000000000", "--look"); }),
            "--look: '3000000000' is out of range");
  EXPECT_EQ(errorOf([] { parseInteger("two", "--look"); }), "--look: 'two' is not a number");
}

TEST(ParseValue, SizesAreWidthByHeight) {
  EXPECT_EQ(parseSize("1920x1080", "--size"), (ImageSize{1920, 1080}));
  EXPECT_EQ(parseSize("64X32", "--size"), (ImageSize{64, 32}));
  for (const char* text :
       {"1920", "x1080", "1920x", "1920x1080x3", "1920 x 1080", "1.5x2", "axb"}) {
    EXPECT_EQ(errorOf([&] { parseSize(text, "--size"); }),
              "--size: '" + std::string(text) + "' is not a size (use WxH, e.g. 1920x1080)");
  }
  // These have the form of a size and fail only on the range. 0x10 is read as width 0 and height
  // 10, not as a hexadecimal number, and -5 is parsed as a side before it is refused.
  for (const char* text : {"0x10", "-5x5", "100000x10"}) {
    EXPECT_EQ(errorOf([&] { parseSize(text, "--size"); }),
              "--size: '" + std::string(text) + "' is out of range (each side 1 to 65536 pixels)");
  }
}

// The order matters to the tests below, since equally near names are suggested in list order:
// centerX has to stay before centerY.
const std::vector<std::string> kNames = {"brightness", "phase",   "phaseAngle", "cloudCover",
                                         "cloudSpeed", "centerX", "centerY"};

TEST(ClosestNames, NearestFirstIgnoringCase) {
  const struct {
    const char* word;
    std::vector<std::string> expected;
  } cases[] = {
      {"brigtness", {"brightness"}},        // a letter missing
      {"BRIGHTNESS", {"brightness"}},       // case only
      {"pahse", {"phase"}},                 // neighbours swapped count once
      {"centerx", {"centerX", "centerY"}},  // nearer first
      {"centerZ", {"centerX", "centerY"}},  // ties in the list's order
      {"cloudCovr", {"cloudCover"}},
      {"zoom", {}},  // nothing close
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // For "centerx", centerX is at distance 0 once case is ignored and centerY at distance 1,
    // hence the order. For "centerZ" both are one replacement away and the list's order decides.
    EXPECT_EQ(closestNames(c.word, kNames), c.expected);
  }
  // The last argument caps the number of suggestions. Both names tie for centerZ, so the cap of 1
  // keeps the earlier one.
  EXPECT_EQ(closestNames("centerZ", kNames, 1), std::vector<std::string>{"centerX"});
}

TEST(ClosestNames, DidYouMeanListsTheSuggestions) {
  EXPECT_EQ(didYouMean("brigtness", kNames), " (did you mean 'brightness'?)");
  EXPECT_EQ(didYouMean("centerZ", kNames), " (did you mean 'centerX' or 'centerY'?)");
  // All three are one edit from centerZ, the last by dropping the Z. Three names are joined by a
  // comma and then "or", two by "or" alone.
  EXPECT_EQ(didYouMean("centerZ", std::vector<std::string>{"centerX", "centerY", "center"}),
            " (did you mean 'centerX', 'centerY' or 'center'?)");
  EXPECT_EQ(didYouMean("zoom", kNames), "");
}

TEST(PluginLocation, LooksBesideTheBuildThenInstalledThenAlongThePluginPath) {
  // The build root is two levels above the program's own folder, here /b. The empty entry between
  // the two colons of the plug-in path is skipped, and the trailing slash of the last entry does
  // not double the separator.
  EXPECT_EQ(pluginCandidates("/b/tools/tavrin-render/tavrin-render", "/opt/ofx::/home/me/ofx/"),
            (Paths{"/b/Tavrin.ofx.bundle", "/b/OFX/Plugins/Tavrin.ofx.bundle",
                   "/usr/OFX/Plugins/Tavrin.ofx.bundle", "/opt/ofx/Tavrin.ofx.bundle",
                   "/home/me/ofx/Tavrin.ofx.bundle"}));
  // Installed from the Debian package: the release's bundle is the installed one, looked at once.
  EXPECT_EQ(pluginCandidates("/usr/libexec/tavrin/tavrin-render", std::nullopt),
            (Paths{"/usr/Tavrin.ofx.bundle", "/usr/OFX/Plugins/Tavrin.ofx.bundle"}));
  // Without a program path there is no build root to derive, so only the fixed installed location
  // remains.
  EXPECT_EQ(pluginCandidates("", std::nullopt), (Paths{"/usr/OFX/Plugins/Tavrin.ofx.bundle"}));
}

TEST(PluginLocation, TakesAGivenBundleOrModuleAndRefusesAnythingElse) {
  test::TempFolder folder;
  const std::filesystem::path bundle = folder / "Tavrin.ofx.bundle";
  std::filesystem::create_directories(bundle / "Contents" / "Linux-x86-64");
  // The content is not a loadable library, so locating a plug-in has to rest on what files exist
  // and must not try to open the module.
  std::ofstream(bundle / "Contents" / "Linux-x86-64" / "Tavrin.ofx") << "module";
  EXPECT_EQ(locatePlugin(bundle), bundle);
  // A module named directly comes back as given, not turned into the bundle around it.
  EXPECT_EQ(locatePlugin(bundle / "Contents" / "Linux-x86-64" / "Tavrin.ofx"),
            bundle / "Contents" / "Linux-x86-64" / "Tavrin.ofx");
  // A folder with the bundle's extension but no module inside counts as no plug-in, and is refused
  // with the same words as a path that does not exist.
  std::filesystem::create_directories(folder / "Empty.ofx.bundle");
  for (const std::filesystem::path& wrong : {folder / "Empty.ofx.bundle", folder / "missing.ofx"}) {
    try {
      locatePlugin(wrong);
      // Reached only when locatePlugin returns without throwing. Without it, a wrongly accepted
      // path would let the test pass.
      ADD_FAILURE() << wrong << " accepted";
    } catch (const UserError& error) {
      EXPECT_EQ(std::string(error.what()),
                "--plugin '" + wrong.string() + "': no OpenFX bundle or .ofx file there");
    }
  }
}

}  // namespace
}  // namespace tavrin::cli
