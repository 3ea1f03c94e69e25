// Colour management: frames converted with OpenColorIO into a configuration's colour spaces and
// plates converted out of them, against OpenColorIO's own ocioconvert; the EXR attributes that
// say what a frame's values mean, read back with OpenEXR.

#include <OpenEXR/ImfChromaticitiesAttribute.h>
#include <OpenEXR/ImfIntAttribute.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/near.h"
#include "tavrin-render/images.h"
#include "tools/tavrin-render/runs/frames.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

// A small configuration of OpenColorIO's built-in ACES transforms, its reference ACES2065-1
// (the aces_interchange role, through which the tool places its linear Rec.709).
constexpr const char* kConfig = R"(ocio_profile_version: 2
roles:
  default: ACES2065-1
  aces_interchange: ACES2065-1
  scene_linear: ACEScg
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  sRGB:
    - !<View> {name: Raw, colorspace: ACES2065-1}
colorspaces:
  - !<ColorSpace>
    name: ACES2065-1
  - !<ColorSpace>
    name: ACEScg
    to_scene_reference: !<BuiltinTransform> {style: ACEScg_to_ACES2065-1}
  - !<ColorSpace>
    name: ACEScct
    to_scene_reference: !<BuiltinTransform> {style: ACEScct_to_ACES2065-1}
  - !<ColorSpace>
    name: Linear Rec.709
    from_scene_reference: !<GroupTransform> {children: [!<BuiltinTransform> {style: ACEScg_to_ACES2065-1, direction: inverse}, !<BuiltinTransform> {style: UTILITY - ACES-AP1_to_LINEAR-REC709_BFD}]}
)";

// The same without an interchange role.
constexpr const char* kRolelessConfig = R"(ocio_profile_version: 2
roles:
  default: raw
colorspaces:
  - !<ColorSpace>
    name: raw
)";

// Returns the path so that a caller can write a file and name it in one step. The temporary stream
// is closed before the return, so a child process started afterwards reads the complete text.
std::filesystem::path writeText(const TempFolder& folder, const std::string& name,
                                const std::string& text) {
  const std::filesystem::path file = folder / name;
  std::ofstream(file) << text;
  return file;
}

// ocioconvert from the PATH, if there is one.
std::optional<std::filesystem::path> ocioconvert() {
  // getenv gives null when PATH is unset. The empty string used instead yields no folders, so the
  // search ends with nullopt and the tests that need the converter are skipped.
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / "ocioconvert";
    // An empty PATH entry is passed over, because joining it with the name would give a relative
    // path and find a file in the working directory. The first match wins, as in a shell.
    if (!folder.empty() && std::filesystem::exists(candidate)) return candidate;
  }
  return std::nullopt;
}

// What ocioconvert makes of `in` from one colour space to another.
ChildRun convertWithOcio(const std::filesystem::path& tool, const std::filesystem::path& config,
                         const std::filesystem::path& in, const std::string& from,
                         const std::filesystem::path& out, const std::string& to) {
  // ocioconvert takes its configuration from the OCIO variable. The callers pass the same file to
  // the tool with --ocio-config, so both sides work from the same colour space definitions.
  ChildSetup setup;
  setup.environment = {"OCIO=" + config.string()};
  // The order matters to ocioconvert: input file, its colour space, output file, its colour space.
  // wait returns once the child has ended, so the output can be read straight after.
  return ChildProcess(tool, {in.string(), from, out.string(), to}, setup).wait();
}

// Every sample of two images of one size within `tolerance`; how many are not.
int differing(const cli::FloatImage& a, const cli::FloatImage& b, double tolerance) {
  // EXPECT_EQ records a mismatch but carries on, so the next line has to return before the loop
  // indexes b with a's sample count. The -1 can never equal the 0 that callers expect.
  EXPECT_EQ(a.size(), b.size());
  if (a.size() != b.size()) return -1;
  int wrong = 0;
  for (std::size_t i = 0; i < a.samples().size(); ++i) {
    // Adds 1 for each sample out of tolerance and 0 otherwise, so the result says how many are
    // wrong, not by how much. Samples are counted rather than pixels: one pixel wrong in two
    // channels adds 2.
    wrong += !near(a.samples()[i], b.samples()[i], tolerance);
  }
  return wrong;
}

// Shared by the linear frame and the converted ones, so that two runs differ only in how their
// colours are encoded. A change here alters both sides of the comparison together.
const std::vector<std::string> kSky{"--size", "64x36",        "--set",  "output=2",
                                    "--set",  "diameter=0.5", "--quiet"};

// The tool renders one linear frame, ocioconvert converts it to each space, and the tool's own
// --colorspace output has to match. Since the render settings are the same, a difference points at
// the conversion.
TEST(Colour, ColorspaceMatchesOcioconvertOfTheLinearFrame) {
  const std::optional<std::filesystem::path> converter = ocioconvert();
  if (!converter) GTEST_SKIP() << "ocioconvert (Debian's opencolorio-tools) is not installed";
  TempFolder folder;
  const std::filesystem::path config = writeText(folder, "config.ocio", kConfig);
  // encoding=0 gives the linear Rec.709 that ocioconvert is told to start from. The runs in the
  // loop set no encoding, because --colorspace refuses to be combined with one.
  const ToolRun linear =
      runTool(with(kSky, {"--set", "encoding=0", "-o", (folder / "linear.exr")}));
  // An assertion, because every conversion below reads linear.exr and would only add misleading
  // failures without it.
  ASSERT_EQ(linear.exitCode, 0) << linear.err;
  // Covers the configuration's reference space, a linear space and a logarithmic one. Each name is
  // made a std::string so that the file names can be joined with +.
  for (const std::string space : {"ACEScg", "ACEScct", "ACES2065-1"}) {
    SCOPED_TRACE(space);
    const std::filesystem::path ours = folder / (space + ".exr");
    const std::filesystem::path theirs = folder / (space + "-ocio.exr");
    const ToolRun run =
        runTool(with(kSky, {"--ocio-config", config.string(), "--colorspace", space, "-o", ours}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ChildRun ocio =
        convertWithOcio(*converter, config, folder / "linear.exr", "Linear Rec.709", theirs, space);
    ASSERT_EQ(ocio.exitCode, 0) << ocio.out << ocio.err;
    // A frame of the wrong size fails here too, since differing then returns -1.
    EXPECT_EQ(differing(frame(ours), frame(theirs), 1e-5), 0);
  }
}

// The opposite direction: ocioconvert encodes a known linear plate as ACEScct, and the tool has to
// bring it back to the values it started from.
TEST(Colour, SourceColorspaceTakesThePlateToLinearRec709) {
  const std::optional<std::filesystem::path> converter = ocioconvert();
  if (!converter) GTEST_SKIP() << "ocioconvert (Debian's opencolorio-tools) is not installed";
  TempFolder folder;
  const std::filesystem::path config = writeText(folder, "config.ocio", kConfig);
  // One flat colour with a different value in red, green and blue, so channels swapped along the
  // way would show.
  const cli::FloatImage plate(cli::ImageSize{64, 36}, {0.05f, 0.1f, 0.2f, 1});
  cli::writeImage(folder / "plate.exr", plate);
  const ChildRun ocio = convertWithOcio(*converter, config, folder / "plate.exr", "Linear Rec.709",
                                        folder / "plate-cct.exr", "ACEScct");
  ASSERT_EQ(ocio.exitCode, 0) << ocio.out << ocio.err;
  // The layer left out: the plate comes through, back in linear Rec.709.
  const ToolRun run = runTool({"--source", (folder / "plate-cct.exr").string(), "--set",
                               "opacity=0", "--ocio-config", config.string(), "--source-colorspace",
                               "ACEScct", "-o", folder / "out.exr"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The reference is the image in memory, not a file read back, so the comparison covers the whole
  // trip through ACEScct and the tool.
  EXPECT_EQ(differing(frame(folder / "out.exr"), plate, 1e-5), 0);
}

// Each encoding's primaries and white, and the ACES container flag only for ACES2065-1: one run,
// the encoding keyed to step through its options frame by frame.
TEST(Colour, ExrFramesSayWhatTheirPrimariesAre) {
  struct Case {
    int encoding;
    Primaries primaries;
  };
  // Several encodings share primaries, such as 0 to 2 with Rec.709, while only 9 uses AP0. An
  // option added to or moved within the encoding parameter needs its row changed here.
  const Case cases[] = {{0, primaries::rec709},  {1, primaries::rec709},  {2, primaries::rec709},
                        {3, primaries::ap1},     {4, primaries::ap1},     {5, primaries::rec2020},
                        {6, primaries::rec2020}, {7, primaries::rec2020}, {8, primaries::p3d65},
                        {9, primaries::ap0}};
  TempFolder folder;
  // The frame range matches the encoding numbers, 0 to 9, so each encoding gets a frame and a file
  // of its own number.
  std::vector<std::string> arguments =
      with(kSky, {"--frames", "0-9", "-o", (folder / "f.#.exr").string()});
  for (const Case& c : cases) {
    const std::string index = std::to_string(c.encoding);
    // For encoding 3 this adds --key encoding@3=3, so frame 3 is rendered with encoding 3 and
    // lands in f.3.exr, where the second loop looks for it.
    arguments.insert(arguments.end(), {"--key", "encoding@" + index + "=" + index});
  }
  const ToolRun run = runTool(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    const Imf::InputFile file((folder / ("f." + std::to_string(c.encoding) + ".exr")).c_str());
    // findTypedAttribute returns null if the attribute is absent or has another type, so the
    // pointer is checked before it is used.
    const auto* chromaticities =
        file.header().findTypedAttribute<Imf::ChromaticitiesAttribute>("chromaticities");
    ASSERT_NE(chromaticities, nullptr);
    const Imf::Chromaticities& read = chromaticities->value();
    // The file stores its chromaticities as floats. The expected values are cast to float as well,
    // so that both sides are rounded alike before they are compared.
    const auto expectAt = [](const Imath::V2f& point, Chromaticity expected) {
      EXPECT_FLOAT_EQ(point.x, static_cast<float>(expected.x));
      EXPECT_FLOAT_EQ(point.y, static_cast<float>(expected.y));
    };
    expectAt(read.red, c.primaries.red);
    expectAt(read.green, c.primaries.green);
    expectAt(read.blue, c.primaries.blue);
    expectAt(read.white, c.primaries.white);
    const auto* flag =
        file.header().findTypedAttribute<Imf::IntAttribute>("acesImageContainerFlag");
    // One comparison checks both directions: encoding 9 must carry the flag with value 1, and the
    // others must either lack it or hold a different value.
    EXPECT_EQ(flag != nullptr && flag->value() == 1, c.encoding == 9);
  }
}

// Over an anamorphic plate, a frame's header says both what its pixels' shape is and what its
// values mean.
TEST(Colour, ExrFramesKeepThePlatesPixelAspectBesideTheirPrimaries) {
  TempFolder folder;
  const cli::FloatImage plate(cli::ImageSize{64, 36}, {0.05f, 0.1f, 0.2f, 1});
  // The aspect goes only into the plate's header. The command below never mentions it, so a 2 in
  // the output must have been carried over from the plate.
  cli::writeImage(folder / "plate.exr", plate, {.pixelAspect = 2});
  const ToolRun run = runTool({"--source", (folder / "plate.exr").string(), "--set",
                               "encoding=ACEScg", "--quiet", "-o", folder / "out.exr"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Imf::InputFile file((folder / "out.exr").c_str());
  EXPECT_FLOAT_EQ(file.header().pixelAspectRatio(), 2);
  const auto* chromaticities =
      file.header().findTypedAttribute<Imf::ChromaticitiesAttribute>("chromaticities");
  ASSERT_NE(chromaticities, nullptr);
  // Two coordinates are enough to tell AP1 from Rec.709 here: red x is 0.713 against 0.64, and the
  // white points differ too. The test above compares the full set.
  EXPECT_FLOAT_EQ(chromaticities->value().red.x, static_cast<float>(primaries::ap1.red.x));
  EXPECT_FLOAT_EQ(chromaticities->value().white.x, static_cast<float>(primaries::ap1.white.x));
}

TEST(Colour, ListsTheConfigurationsColourSpaces) {
  TempFolder folder;
  const std::filesystem::path config = writeText(folder, "config.ocio", kConfig);
  // The configuration is given only through the OCIO variable, which shows that the tool falls
  // back on it when --ocio-config is absent.
  const ToolRun listed = runTool({"--list-colorspaces"}, {}, {"OCIO=" + config.string()});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // An exact comparison, so the names must come one to a line in the order kConfig declares them,
  // with no roles or other text. A space added to kConfig has to be added here.
  EXPECT_EQ(listed.out, "ACES2065-1\nACEScg\nACEScct\nLinear Rec.709\n");
}

// The messages quote paths inside the temporary folder, so the files are written first and the
// expected texts are put together from their paths.
TEST(Colour, MistakesAreNamedWithTheConfiguration) {
  TempFolder folder;
  const std::string config = writeText(folder, "config.ocio", kConfig).string();
  const std::string roleless = writeText(folder, "roleless.ocio", kRolelessConfig).string();
  const std::string out = (folder / "out.exr").string();
  const struct {
    std::vector<std::string> arguments;
    // An entry with = sets a variable for the run, and a bare name removes it. The row with only
    // OCIO needs this, or a configuration set on the developer's machine would hide the error.
    EnvironmentChanges environment;
    // The first row expects two suggestions, as ACEScc is one edit from both: changing its last
    // letter gives ACEScg, and adding a t gives ACEScct.
    std::string message;
  } cases[] = {
      {{"--colorspace", "ACEScc", "--ocio-config", config, "-o", out},
       {},
       "--colorspace 'ACEScc' is not a colour space of the OpenColorIO configuration '" + config +
           "' (did you mean 'ACEScg' or 'ACEScct'?)"},
      {{"--colorspace", "ACEScg", "-o", out},
       {"OCIO"},
       "--colorspace needs an OpenColorIO configuration: give --ocio-config FILE or set OCIO"},
      {{"--colorspace", "ACEScg", "-o", out},
       {"OCIO=" + (folder / "missing.ocio").string()},
       "cannot read '" + (folder / "missing.ocio").string() + "': no such file"},
      {{"--colorspace", "raw", "--ocio-config", roleless, "-o", out},
       {},
       "cannot use the OpenColorIO configuration '" + roleless +
           "': it has neither an aces_interchange nor a cie_xyz_d65_interchange role"},
      {{"--colorspace", "ACEScg", "--ocio-config", config, "--set", "encoding=3", "-o", out},
       {},
       "--colorspace has the plug-in render linear Rec.709 for OpenColorIO to convert: leave out "
       "--set encoding and --key encoding"},
      {{"--source-colorspace", "ACEScg", "--ocio-config", config, "-o", out},
       {},
       "--source-colorspace names the colour space of a plate: give --source FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The small size and --quiet are added to every row, so that the rows list only the options
    // that matter to their mistake.
    const ToolRun run =
        runTool(with(c.arguments, {"--size", "32x18", "--quiet"}), {}, c.environment);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The rows share one output path, so a file written by one row makes this check fail for the
    // rows after it as well. The first failure is the one to look at.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace tavrin::test
