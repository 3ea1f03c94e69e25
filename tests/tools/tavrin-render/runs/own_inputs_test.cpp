// A run never writes over a plate or holdout it reads, whatever name leads to the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tavrin-render/images.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

// Every file's bytes, by name.
using Contents = std::map<std::string, std::string>;
// Keyed by name, so two names leading to one file each get their own entry, and a write through
// either would count against both.
Contents contents(const TempFolder& folder) {
  Contents files;
  for (const std::string& name : folder.entries()) files[name] = fileText(folder / name);
  return files;
}

// The names whose bytes differ from `before`, or that came or went.
std::vector<std::string> changed(const Contents& before, const Contents& after) {
  // Empty when nothing was touched. No name appears twice: the first loop takes names found in
  // `after`, the second those missing from it.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after) {
    const auto found = before.find(name);
    if (found == before.end() || found->second != bytes) names.push_back(name);
  }
  // A deleted or renamed file has no entry in `after`, so only a pass over `before` can find it.
  for (const auto& entry : before) {
    if (!after.contains(entry.first)) names.push_back(entry.first);
  }
  return names;
}

TEST(OwnInputs, AreRefusedBeforeAnyFrameIsWritten) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> message;  // parts of it, '@' naming a file in the folder
  } cases[] = {
      {"the plate's own name",
       {"--source", "@plate.png", "-o", "@plate.png"},
       {"-o '@plate.png' (frame 1) is the same file as --source '@plate.png'"}},
      {"a link to the plate",
       {"--source", "@plate.png", "-o", "@link.png"},
       {"-o '@link.png' (frame 1)", "--source '@plate.png'"}},
      {"a hard link to the plate",
       {"--source", "@plate.png", "-o", "@hard.png"},
       {"-o '@hard.png' (frame 1)", "--source '@plate.png'"}},
      {"each frame onto its plate",
       {"--source", "@seq.#.png", "--frames", "1-3", "-o", "@seq.#.png"},
       {"-o '@seq.1.png' (frame 1) is the same file as --source '@seq.1.png' (frame 1)"}},
      // out.3.png leads to seq.3.png: frames 1 and 2 are not written either.
      {"the last frame onto its plate",
       {"--source", "@seq.#.png", "--frames", "1-3", "-o", "@out.#.png"},
       {"-o '@out.3.png' (frame 3) is the same file as --source '@seq.3.png' (frame 3)"}},
      {"the holdout",
       {"--holdout", "@plate.png", "--size", "64x36", "-o", "@plate.png"},
       {"-o '@plate.png' (frame 1) is the same file as --holdout '@plate.png'"}},
      {"a contact sheet",
       {"--source", "@plate.png", "--contact-sheet", "@link.png"},
       {"--contact-sheet '@link.png' (frame 1)", "--source '@plate.png'"}},
      {"the frame sheet",
       {"--source", "@seq.#.png", "--frames", "1-3", "--frame-sheet", "@seq.2.png"},
       {"--frame-sheet '@seq.2.png' is the same file as --source '@seq.2.png' (frame 2)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const cli::FloatImage plate({64, 36}, {0.2f, 0.2f, 0.3f, 1});
    cli::writeImage(folder / "plate.png", plate);
    for (const char* name : {"seq.1.png", "seq.2.png", "seq.3.png"})
      cli::writeImage(folder / name, plate);
    // The symbolic link can be resolved to the plate's path, but the hard link is an equal second
    // name for the same file, which comparing resolved paths would not reveal.
    std::filesystem::create_symlink(folder / "plate.png", folder / "link.png");
    std::filesystem::create_hard_link(folder / "plate.png", folder / "hard.png");
    // out.1.png and out.2.png do not exist beforehand, so a run that wrote frames 1 and 2 before
    // finding the clash at frame 3 would show them as new names.
    std::filesystem::create_symlink(folder / "seq.3.png", folder / "out.3.png");
    // Taken once all plates and links exist, since anything created later would count as a change
    // made by the run.
    const auto before = contents(folder);

    const ToolRun run = runTool(inFolder(folder, c.arguments));
    EXPECT_EQ(run.exitCode, 2);
    for (std::string part : c.message) {
      // Joining with "" ends the folder's path in a separator, so '@plate.png' becomes the full
      // path of plate.png. Each search starts again at the front, which relies on a folder path
      // without '@'.
      for (std::size_t at; (at = part.find('@')) != std::string::npos;)
        part.replace(at, 1, (folder.path() / "").string());
      EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    }
    EXPECT_NE(run.err.find("would write over its own input"), std::string::npos) << run.err;
    // One line even where frames 1 to 3 all clash: the first is reported, not each.
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
    EXPECT_EQ(changed(before, contents(folder)), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tavrin::test
