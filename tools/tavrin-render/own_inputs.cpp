#include "own_inputs.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/file_identity.h"
#include "frames.h"
#include "wording.h"

namespace tavrin::cli {
namespace {

// A file the run names, as a message names it: its option, its name and, for a file of one
// frame, the frame.
struct NamedFile {
  std::string option;
  std::filesystem::path file;
  std::optional<int> frame;
};

std::string described(const NamedFile& named) {
  std::string text = named.option + " " + inQuotes(named.file);
  if (named.frame) text += " (frame " + std::to_string(*named.frame) + ")";
  return text;
}

// Calls `visit` with the file `name` gives for each frame, one at a time so that a long run
// lists none of them. For a plate (`plate`), a name without a frame number is a still, one file
// for every frame: it is visited once, without a frame.
template <typename Visit>
void forEachFile(const std::optional<std::string>& name, const std::string& option,
                 std::span<const int> frames, bool plate, Visit visit) {
  if (!name) return;
  if (plate && !hasFramePattern(*name)) return visit(NamedFile{option, *name, std::nullopt});
  for (const int frame : frames) visit(NamedFile{option, expandFramePattern(*name, frame), frame});
}

}  // namespace

void requireInputsKept(const Options& options, std::span<const int> frames) {
  // The frame sheet renders every frame of --frames, whatever piece of them the run writes.
  const std::span<const int> read =
      options.frameSheet ? std::span<const int>(options.frames) : frames;
  // Only inputs that exist are kept, and they are files on disk already.
  std::map<tools::FileIdentity, NamedFile> inputs;
  const auto keep = [&inputs](NamedFile input) {
    if (const auto identity = tools::fileIdentity(input.file))
      inputs.try_emplace(*identity, std::move(input));
  };
  forEachFile(options.source, "--source", read, true, keep);
  forEachFile(options.holdout, "--holdout", read, true, keep);
  if (inputs.empty()) return;

  const auto refuseInput = [&inputs](const NamedFile& output) {
    const auto identity = tools::fileIdentity(output.file);
    if (!identity) return;
    if (const auto found = inputs.find(*identity); found != inputs.end()) {
      throw UserError(described(output) + " is the same file as " + described(found->second) +
                      ": the run would write over its own input");
    }
  };
  forEachFile(options.output, "-o", frames, false, refuseInput);
  forEachFile(options.contactSheet, "--contact-sheet", frames, false, refuseInput);
  if (options.frameSheet) refuseInput({"--frame-sheet", *options.frameSheet, std::nullopt});
}

}  // namespace tavrin::cli
