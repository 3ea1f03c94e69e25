// Runs the built tavrin-elevation as a user does and reads its output with loadAssets.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include "assets/assets.h"
#include "assets/fixture_files.h"
#include "support/child_process.h"
#include "support/near.h"
#include "support/resources.h"

namespace tavrin {
namespace {

using test::Bytes;
using test::near;
using test::TempFolder;
using test::writeFile;

#ifdef TAVRIN_ELEVATION_TOOL
// The build passes the tool's path in a macro. Without it the null pointer makes the fixture skip
// its tests.
constexpr const char* kTool = TAVRIN_ELEVATION_TOOL;
#else
constexpr const char* kTool = nullptr;
#endif

using ToolRun = test::ChildRun;

ToolRun runTool(const std::vector<std::string>& args) {
  test::ChildSetup setup;
  // Bounds a run that blocks, as one could when opening a FIFO that has no writer.
  setup.timeLimit = std::chrono::seconds(60);
  return test::runChild(kTool, args, setup);
}

class ElevationTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so runTool is not reached with a null
    // path.
    if (kTool == nullptr) GTEST_SKIP() << "tavrin-elevation is not built";
  }
  // GoogleTest builds a new fixture object for each test, so tests don't see each other's files.
  // The table tests that convert or spoil a Dem make a further folder per case.
  TempFolder folder_;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// A small whole-Moon elevation image and its label.
struct Dem {
  // These two size the sample data, while the label takes LINES and LINE_SAMPLES from the fields
  // below. A test that changes one side alone creates a size mismatch.
  std::int32_t lines = 4;
  std::int32_t samples = 8;
  // The offset equals the 1737.4 km radius in metres, so by default the stored numbers are heights
  // in half metres above the sphere.
  Fields image = {{"LINES", "4"},        {"LINE_SAMPLES", "8"}, {"SAMPLE_TYPE", "LSB_INTEGER"},
                  {"SAMPLE_BITS", "16"}, {"UNIT", "METER"},     {"SCALING_FACTOR", "0.5"},
                  {"OFFSET", "1737400."}};
  Fields projection = {{"MAP_PROJECTION_TYPE", "\"SIMPLE CYLINDRICAL\""},
                       {"A_AXIS_RADIUS", "1737.4 <km>"},
                       {"POSITIVE_LONGITUDE_DIRECTION", "\"EAST\""},
                       {"MAXIMUM_LATITUDE", "90 <deg>"},
                       {"MINIMUM_LATITUDE", "-90 <deg>"},
                       {"WESTERNMOST_LONGITUDE", "0 <deg>"},
                       {"EASTERNMOST_LONGITUDE", "360 <deg>"}};
  std::string pointer = "\"TEST.IMG\"";  // ^IMAGE
  std::string recordBytes;                 // RECORD_BYTES, left out when empty
  // This flag and the next shape the bytes and leave the label alone; SAMPLE_TYPE and SAMPLE_BITS
  // have to be set to match.
  bool msbFirst = false;
  bool float32 = false;

  // Replaces the value of an existing key in either group. An unknown key is ignored without
  // complaint, so a misspelt one would leave the label as it was.
  void set(const std::string& key, const std::string& value) {
    for (Fields* fields : {&image, &projection}) {
      for (auto& field : *fields) {
        if (field.first == key) field.second = value;
      }
    }
  }
  void erase(const std::string& key) {
    for (Fields* fields : {&image, &projection}) {
      std::erase_if(*fields, [&](const auto& field) { return field.first == key; });
    }
  }

  // The number stored at (line, column): distinct, and negative for part of the grid.
  double number(std::int32_t line, std::int32_t column) const {
    // Runs from -150 at (0, 0) to 157 at (3, 7) in the default grid. The quarter added for floats
    // is exact in binary and would be lost if the samples were read or rounded as integers.
    return 100.0 * line + column - 150.0 + (float32 ? 0.25 : 0.0);
  }

  // Values go in verbatim, so a test can supply quotes, units in angle brackets or line breaks as
  // part of a value.
  std::string label() const {
    std::string text = "PDS_VERSION_ID = PDS3\n/* a test image */\n^IMAGE = " + pointer + "\n";
    if (!recordBytes.empty()) text += "RECORD_BYTES = " + recordBytes + "\n";
    text += "OBJECT = IMAGE\n";
    for (const auto& [key, value] : image) text += "  " + key + " = " + value + "\n";
    text += "END_OBJECT = IMAGE\nOBJECT = IMAGE_MAP_PROJECTION\n";
    for (const auto& [key, value] : projection) text += "  " + key + " = " + value + "\n";
    return text + "END_OBJECT = IMAGE_MAP_PROJECTION\nEND\n";
  }

  Bytes samplesFile() const {
    Bytes bytes;
    for (std::int32_t line = 0; line < lines; ++line) {
      for (std::int32_t column = 0; column < samples; ++column) {
        const double value = number(line, column);
        // Casting through the unsigned type of the same width keeps the bit pattern without sign
        // extension: the integer -150 becomes 0xFF6A.
        const std::uint32_t raw =
            float32 ? std::bit_cast<std::uint32_t>(static_cast<float>(value))
                    : std::bit_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        const int size = float32 ? 4 : 2;
        for (int i = 0; i < size; ++i) {
          // Picks which byte comes next. For two bytes the shifts are 0 then 8 with the least
          // significant first, and 8 then 0 otherwise, so -150 is stored as 6A FF or FF 6A.
          const int shift = 8 * (msbFirst ? size - 1 - i : i);
          bytes.push_back(static_cast<unsigned char>(raw >> shift));
        }
      }
    }
    return bytes;
  }

  // Both files share a stem and a folder, which is how the tool finds the label when no --label is
  // given.
  void write(const TempFolder& folder) const {
    writeFile(folder / "TEST.IMG", samplesFile());
    writeFile(folder / "TEST.LBL", label());
  }
};

// The output, read as the plug-in reads it.
Map convertedMap(const TempFolder& folder) {
  // Puts a small grey picture, 4 × 2 pixels of 3 channels or 24 bytes, beside the converted
  // elevation. The tool must already have written moon-height.bin into this folder.
  writeFile(folder / "moon-albedo.jpg", test::encodePng(4, 2, 3, Bytes(24, 128)));
  const auto assets = loadAssets(folder.path().string());
  EXPECT_TRUE(assets->hasElevation);
  // Returned by value, so the map outlives the local assets.
  return assets->elevation;
}

TEST_F(ElevationTool, ConvertsSamplesToKilometresFromLongitudeMinus180) {
  struct Case {
    const char* name;
    std::string type;
    std::string bits;
    std::string unit;
    std::string scale;
    std::string offset;
    std::string west;  // the image's westernmost longitude
    // The image column that lands in output column 0, at longitude -180. Columns are 45° wide, so
    // an image starting at 0 gives 180 / 45 = 4, one at 90 gives 2 and one at -90 gives 6.
    std::int32_t westColumn;
    // Kilometres per stored number once the label's units are applied: a scale of 0.5 m gives
    // 0.0005.
    double kmPerNumber;
    // What remains of OFFSET in kilometres as a height: 0 when it is the Moon's radius, 0.25 for
    // 250 m.
    double kmOffset = 0;
  };
  const std::vector<Case> cases = {
      {"LOLA-like: radii in metres from 0 east", "LSB_INTEGER", "16", "METER", "0.5", "1737400.",
       "0", 4, 0.0005},
      {"big-endian heights from -180", "MSB_INTEGER", "16", "METER", "0.5", "0", "-180", 0, 0.0005},
      {"little-endian floats in km from 90 east", "PC_REAL", "32", "KILOMETER", "0.01", "0", "90",
       2, 0.01},
      {"big-endian float radii in km", "IEEE_REAL", "32", "KM", "0.01", "1737.4", "-90", 6, 0.01},
      // A unit written on SCALING_FACTOR or OFFSET is theirs, whatever UNIT says.
      {"scale and radius in km beside metres", "LSB_INTEGER", "16", "METER", "0.0005 <KM>",
       "1737.4 <km>", "0", 4, 0.0005},
      {"scale and offset in metres beside km", "LSB_INTEGER", "16", "KM", "0.5 <METRES>", "250 <m>",
       "0", 4, 0.0005, 0.25},
      {"offset in kilometres beside metres", "LSB_INTEGER", "16", "METER", "2 <Meters>",
       "1 <KILOMETERS>", "0", 4, 0.002, 1},
      {"scale in kilometres beside metres", "PC_REAL", "32", "METERS", "0.01 <kilometres>", "0",
       "0", 4, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    Dem dem;
    // Byte width and order follow from the label's type, so that the file is what its label says:
    // PC_REAL is little-endian and IEEE_REAL big-endian.
    dem.float32 = c.bits == "32";
    dem.msbFirst = c.type.starts_with("MSB") || c.type.starts_with("IEEE");
    dem.set("SAMPLE_TYPE", c.type);
    dem.set("SAMPLE_BITS", c.bits);
    dem.set("UNIT", c.unit);
    dem.set("SCALING_FACTOR", c.scale);
    dem.set("OFFSET", c.offset);
    dem.set("WESTERNMOST_LONGITUDE", c.west);
    // Keeps the range a full turn, since an image of less than the whole Moon is refused: -90
    // pairs with 270.
    dem.set("EASTERNMOST_LONGITUDE", std::to_string(std::stoi(c.west) + 360));
    dem.write(folder);
    const ToolRun run =
        runTool({(folder / "TEST.IMG").string(), (folder / "moon-height.bin").string()});
    // Stops here on failure, as there would be no output to load; the message shows what the tool
    // printed.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const Map map = convertedMap(folder);
    ASSERT_EQ(map.width, dem.samples);
    ASSERT_EQ(map.height, dem.lines);
    for (std::int32_t y = 0; y < dem.lines; ++y) {
      for (std::int32_t x = 0; x < dem.samples; ++x) {
        // Rows keep their order while columns rotate and wrap. For an image from 0 east, output
        // column 0 expects image column 4, and output column 4 expects image column 0.
        const double expected =
            dem.number(y, (x + c.westColumn) % dem.samples) * c.kmPerNumber + c.kmOffset;
        EXPECT_TRUE(near(map.texel(static_cast<std::size_t>(y * map.width + x)).r, expected, 1e-6))
            << "row " << y << ", column " << x;
      }
    }
  }
}

TEST_F(ElevationTool, RefusesBadInputWithoutLeavingOutput) {
  struct Case {
    const char* name;
    // Damages one aspect of an otherwise valid Dem, so a refusal can be put down to that aspect.
    // Lambdas without captures convert to this pointer type.
    void (*spoil)(Dem&);
    const char* message;  // a part of the error message
    bool withLabel = true;
  };
  // Each message names the key or property at fault, so a refusal for another reason fails the
  // case. LINES = 5, for instance, promises 5 × 8 × 2 = 80 bytes where the file has 64, and a
  // scale of 1000 m puts the number 157 at 157 km.
  const std::vector<Case> cases = {
      {"missing LINES", [](Dem& d) { d.erase("LINES"); }, "LINES"},
      {"missing longitude range", [](Dem& d) { d.erase("WESTERNMOST_LONGITUDE"); },
       "WESTERNMOST_LONGITUDE"},
      {"size mismatch", [](Dem& d) { d.set("LINES", "5"); }, "bytes"},
      {"unsigned samples", [](Dem& d) { d.set("SAMPLE_TYPE", "LSB_UNSIGNED_INTEGER"); },
       "unsupported sample type"},
      {"8-bit samples", [](Dem& d) { d.set("SAMPLE_BITS", "8"); }, "unsupported sample type"},
      {"heights beyond 20 km", [](Dem& d) { d.set("SCALING_FACTOR", "1000"); }, "height"},
      {"a scale in degrees", [](Dem& d) { d.set("SCALING_FACTOR", "0.5 <DEG>"); },
       "unsupported unit <DEG> on SCALING_FACTOR"},
      {"an offset in pixels", [](Dem& d) { d.set("OFFSET", "1737400 <pix>"); },
       "unsupported unit <PIX> on OFFSET"},
      {"a flat map", [](Dem& d) { d.set("SCALING_FACTOR", "0"); }, "SCALING_FACTOR is 0"},
      {"a flat map in km", [](Dem& d) { d.set("SCALING_FACTOR", "-0 <KM>"); },
       "SCALING_FACTOR is -0 <KM>"},
      {"an infinite scale", [](Dem& d) { d.set("SCALING_FACTOR", "inf"); }, "SCALING_FACTOR"},
      {"a scale beyond doubles", [](Dem& d) { d.set("SCALING_FACTOR", "1e999 <M>"); },
       "SCALING_FACTOR"},
      {"an offset that is not a number", [](Dem& d) { d.set("OFFSET", "nan"); }, "OFFSET"},
      {"half the Moon", [](Dem& d) { d.set("MINIMUM_LATITUDE", "0"); }, "whole Moon"},
      {"too narrow for moon-height.bin",
       [](Dem& d) {
         // Data and label shrink together, so the sizes agree and the width itself is what gets
         // refused.
         d.samples = 2;
         d.set("LINE_SAMPLES", "2");
       },
       "LINE_SAMPLES"},
      {"data beyond any file", [](Dem& d) { d.pointer = "(\"TEST.IMG\", 1e30 <BYTES>)"; },
       "^IMAGE"},
      {"data record beyond any file",
       [](Dem& d) {
         // Records count from 1, so record 2 starts one whole record in, here 1e300 bytes, far
         // beyond what a 64-bit offset can hold.
         d.pointer = "(\"TEST.IMG\", 2)";
         d.recordBytes = "1e300";
       },
       "^IMAGE"},
      // 2^32 records of 2^32 bytes: 2^64 bytes, which a 64-bit offset wraps to 0.
      {"data record wrapping around",
       [](Dem& d) {
         d.pointer = "(\"TEST.IMG\", 4294967297)";
         d.recordBytes = "4294967296";
       },
       "^IMAGE"},
      {"no label", [](Dem&) {}, "label", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    Dem dem;
    c.spoil(dem);
    dem.write(folder);
    // Removing the label after writing leaves a valid image with nothing to describe it.
    if (!c.withLabel) std::filesystem::remove(folder / "TEST.LBL");
    // Taken after all input changes and before the run, so the comparison below catches a partial
    // output or a leftover temporary file.
    const auto inputs = folder.entries();

    const ToolRun run =
        runTool({(folder / "TEST.IMG").string(), (folder / "moon-height.bin").string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // One newline means one line of explanation, with no second error following from the first.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(folder.entries(), inputs);
  }
}

// File names reach the tool as UTF-8 (read as UTF-16 on Windows) in any script, and come back
// so in its messages.
TEST_F(ElevationTool, TakesFileNamesInAnyScript) {
  Dem dem;
  dem.write(folder_);
  // A path built from a u8 literal is read as UTF-8 whatever the locale's encoding.
  const std::filesystem::path moon = folder_.path() / std::filesystem::path(u8"M\u00f6nd \u263e");
  std::filesystem::create_directory(moon);
  // Image and label move together because the label is looked for beside the image.
  for (const char* name : {"TEST.IMG", "TEST.LBL"})
    std::filesystem::rename(folder_ / name, moon / name);
  // Gives UTF-8 bytes on each platform, whereas path.string() may use a narrow code page on
  // Windows. The char8_t text has to be copied to become a std::string.
  const auto utf8 = [](const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  };
  const ToolRun run = runTool({utf8(moon / "TEST.IMG"), utf8(moon / "moon-height.bin")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(moon / "moon-height.bin"));
  // Neither an image nor a label of this name exists. The message has to repeat the path byte for
  // byte, which shows that the name survives the way out as well as in.
  const ToolRun missing = runTool({utf8(moon / "NONE.IMG"), utf8(moon / "out.bin")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no label beside " + utf8(moon / "NONE.IMG")), std::string::npos)
      << missing.err;
}

// The output is written beside itself and renamed into place: a failure names it and leaves
// nothing behind, neither a part of the file nor the temporary one.
TEST_F(ElevationTool, WritesTheOutputWholeOrNotAtAll) {
  Dem dem;
  dem.write(folder_);
  // A folder at the output path lets the tool get as far as a target it cannot replace with a
  // file.
  std::filesystem::create_directory(folder_ / "in the way");
  const struct {
    const char* name;
    std::filesystem::path output;
    const char* reason;  // after "cannot write <output>"; empty when none is given
  } cases[] = {
      {"missing folder", folder_ / "missing" / "moon-height.bin", ""},
      {"a folder in the way", folder_ / "in the way", ": "},
  };
  // Includes the obstructing folder, so the later comparison also shows that it is still there.
  const auto inputs = folder_.entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = runTool({(folder_ / "TEST.IMG").string(), c.output.string()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // An empty reason leaves just the prefix and path to match; the colon in the other case
    // requires some explanation to follow.
    EXPECT_NE(run.err.find("cannot write " + c.output.string() + c.reason), std::string::npos)
        << run.err;
    EXPECT_EQ(folder_.entries(), inputs);
  }
}

// Nothing is written in place of something that is not a file, nor over an input under any of
// its names: the refusal comes before anything is read or written.
TEST_F(ElevationTool, NeverReplacesAnInputOrSomethingOtherThanAFile) {
  Dem dem;
  dem.write(folder_);
  const std::filesystem::path image = folder_ / "TEST.IMG";
  const std::filesystem::path label = folder_ / "TEST.LBL";
  // A hard link is a second name for the same file, so comparing paths as text would not reveal
  // that the output is an input.
  std::filesystem::create_hard_link(image, folder_ / "image hard link");
  std::filesystem::create_hard_link(label, folder_ / "label hard link");
  // A copy is a separate file from TEST.LBL. It counts as an input in the one case that names it
  // with --label, and as an ordinary file elsewhere.
  std::filesystem::copy_file(label, folder_ / "given.lbl");
  struct Case {
    const char* name;
    std::filesystem::path output;
    std::string reason;  // after "cannot write <output>: "
    std::vector<std::string> options = {};
  };
  std::vector<Case> cases = {
      {"the image", image, "it is the same file as the image " + image.string()},
      {"the label", label, "it is the same file as the label " + label.string()},
      {"the label given",
       folder_ / "given.lbl",
       "it is the same file as the label",
       {"--label", (folder_ / "given.lbl").string()}},
      {"a hard link to the image", folder_ / "image hard link", "it is the same file as the image"},
      {"a hard link to the label", folder_ / "label hard link", "it is the same file as the label"},
  };
#ifndef _WIN32
  // FIFOs, devices and links are POSIX's (links need a privilege on Windows). The device is one
  // of the folder's own where it can be made (as root), so that a fault replaces only that.
  const std::filesystem::path fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path device = folder_ / "null";
  // Making a device node needs privilege. Without it a link to the system's null device stands in,
  // and both resolve to a character device in the check at the end.
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    std::filesystem::create_symlink("/dev/null", device);
  }
  std::filesystem::create_symlink(image, folder_ / "image link");
  // The tool has to judge what a link leads to, not the link itself.
  std::filesystem::create_symlink(fifo, folder_ / "fifo link");
  const Case posix[] = {
      {"a FIFO", fifo, "not a regular file"},
      {"a device", device, "not a regular file"},
      {"a link to a FIFO", folder_ / "fifo link", "not a regular file"},
      {"a link to the image", folder_ / "image link", "it is the same file as the image"},
  };
  cases.insert(cases.end(), std::begin(posix), std::end(posix));
#endif
  // Taken once all links and special files exist, so one snapshot serves all the cases.
  const auto entries = folder_.entries();
  // Reads the contents of the image and both labels. A listing alone would not show an input
  // overwritten under its own name.
  const auto inputBytes = [&] {
    return std::vector{test::readFile(image), test::readFile(label),
                       test::readFile(folder_ / "given.lbl")};
  };
  const auto inputs = inputBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.options;
    // Options come first, then the image and the output, the order in which the tool is called
    // throughout these tests.
    args.insert(args.end(), {image.string(), c.output.string()});
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write " + c.output.string() + ": " + c.reason),
              std::string::npos)
        << run.err;
    EXPECT_EQ(folder_.entries(), entries);
    EXPECT_EQ(inputBytes(), inputs);
  }
#ifndef _WIN32
  // A regular file renamed over the FIFO or device would keep its name in the listing, so the type
  // is checked too. status follows links, which suits a device that is a link.
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(std::filesystem::status(device).type(), std::filesystem::file_type::character);
#endif
}

TEST_F(ElevationTool, ReadsValuesContinuedOnTheNextLines) {
  Dem dem;
  dem.set("MAP_PROJECTION_TYPE", "\"SIMPLE\n      CYLINDRICAL\"");
  // Record 1 is the start of the file, so the data offset stays 0 and the image is still valid.
  // The line break falls inside the parentheses.
  dem.pointer = "(\"TEST.IMG\",\n  1)";
  // One image line: 8 samples of 2 bytes.
  dem.recordBytes = "16";
  dem.write(folder_);
  const ToolRun run =
      runTool({(folder_ / "TEST.IMG").string(), (folder_ / "moon-height.bin").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(ElevationTool, TakesTheLabelFromTheCommandLine) {
  Dem dem;
  dem.write(folder_);
  // Under this name the label no longer matches the image's stem or the .LBL ending, so success
  // depends on --label being honoured.
  std::filesystem::rename(folder_ / "TEST.LBL", folder_ / "described.txt");
  const ToolRun run =
      runTool({"--label", (folder_ / "described.txt").string(), (folder_ / "TEST.IMG").string(),
               (folder_ / "moon-height.bin").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder_ / "moon-height.bin"));
}

// Labels and images are read only from regular files: a FIFO without a writer, a device that
// never ends and a folder are refused at once.
TEST_F(ElevationTool, ReadsOnlyRegularFiles) {
  Dem dem;
  dem.write(folder_);
  const std::filesystem::path image = folder_ / "TEST.IMG";
  const std::filesystem::path label = folder_ / "TEST.LBL";
  const std::string output = (folder_ / "moon-height.bin").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // Each case names both label and image explicitly and makes one of them unreadable as a regular
  // file, so the other cannot be the cause of the refusal.
  std::vector<Case> cases = {
      {"folder as the label", {"--label", folder_.path().string(), image.string(), output}},
      {"folder as the image", {"--label", label.string(), folder_.path().string(), output}},
  };
#ifndef _WIN32
  // FIFOs and devices are POSIX's.
  const std::filesystem::path fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO would block a reader that opens it, and /dev/zero would feed one for ever; the tool
  // has to check the type before reading.
  cases.insert(cases.end(), {
      {"FIFO as the label", {"--label", fifo.string(), image.string(), output}},
      {"device as the label", {"--label", "/dev/zero", image.string(), output}},
      {"FIFO as the image", {"--label", label.string(), fifo.string(), output}},
      {"device as the image", {"--label", label.string(), "/dev/zero", output}},
  });
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // If the tool did wait on such an input, the time limit in runTool would apply.
    const ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_FALSE(run.err.empty());
  }
}

// Help that was asked for goes to standard output with exit code 0. Wrong usage fails and points
// to --help on standard error.
TEST_F(ElevationTool, ExplainsItsUse) {
  const ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: tavrin-elevation"), std::string::npos);
  const ToolRun wrong = runTool({"only-one-file"});
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_NE(wrong.err.find("--help"), std::string::npos);
}

// (latitude, longitude) in degrees of the texel centre at index.
std::pair<double, double> position(const Map& map, std::size_t index) {
  // Texels are stored row by row, so division by the width gives the row and the remainder the
  // column.
  const auto row = static_cast<double>(index / static_cast<std::size_t>(map.width));
  const auto column = static_cast<double>(index % static_cast<std::size_t>(map.width));
  // Row 0 is the northernmost and column 0 starts at -180; the half steps to the centre. In a 1440
  // × 720 map, index 0 gives latitude 89.875 and longitude -179.875.
  return {90 - (row + 0.5) * 180 / map.height, -180 + (column + 0.5) * 360 / map.width};
}

TEST_F(ElevationTool, ConvertsLolaGlobalModel) {
  // Runs on a real global model instead of a made-up grid, so an error in flipping, shifting or
  // scaling would move or resize known features of the Moon.
  const ToolRun run = runTool(
      {test::resource("lola/LDEM_4.IMG").string(), (folder_ / "moon-height.bin").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::filesystem::copy_file(test::resource("moon-albedo.jpg"), folder_ / "moon-albedo.jpg");
  const auto assets = loadAssets(folder_.path().string());
  ASSERT_TRUE(assets->hasElevation);
  const Map& map = assets->elevation;
  // Four texels per degree: 360 × 4 across and 180 × 4 down.
  EXPECT_EQ(map.width, 1440);
  EXPECT_EQ(map.height, 720);

  // Iterators rather than values, because their distance from the beginning is the texel index
  // that position turns into coordinates.
  const auto [lowest, highest] = std::minmax_element(map.grey.begin(), map.grey.end());
  // The Moon's relief spans about 9 km below and 10.5 km above the 1737.4 km sphere.
  EXPECT_GT(*lowest, -9.0f);
  EXPECT_LT(*lowest, -8.5f);
  EXPECT_GT(*highest, 10.0f);
  EXPECT_LT(*highest, 11.0f);

  // The deepest point lies in the South Pole–Aitken basin on the far side; the highest on the
  // far-side highlands near 5° N, 159° W.
  const auto [lowLatitude, lowLongitude] =
      position(map, static_cast<std::size_t>(lowest - map.grey.begin()));
  EXPECT_GT(lowLatitude, -75);
  EXPECT_LT(lowLatitude, -50);
  // The absolute value accepts both sides of the 180° meridian, where the map's edge cuts the far
  // side: 170 and -170 both pass.
  EXPECT_GT(std::fabs(lowLongitude), 150);
  const auto [highLatitude, highLongitude] =
      position(map, static_cast<std::size_t>(highest - map.grey.begin()));
  EXPECT_LT(std::fabs(highLatitude - 5.4), 1.0);
  // Adding 158.6 compares with 158.6° W, which is negative here. The tolerance of 1° is four
  // texels, while a map left starting at 0 east would be 180° out.
  EXPECT_LT(std::fabs(highLongitude + 158.6), 1.0);
}

}  // namespace
}  // namespace tavrin
