#include "own_inputs.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// The file `name` gives for each frame, with its frame. For a plate (`plate`), a name without a
// frame number is a still, one file for every frame: it is listed once, without a frame.
void addFiles(const std::optional<std::string>& name, const std::string& option,
              std::span<const int> frames, bool plate, std::vector<NamedFile>& files) {
  if (!name) return;
  if (plate && !hasFramePattern(*name)) return files.push_back({option, *name, std::nullopt});
  for (const int frame : frames) files.push_back({option, expandFramePattern(*name, frame), frame});
}

}  // namespace

void requireInputsKept(const Options& options, std::span<const int> frames) {
  // The frame sheet renders every frame of --frames, whatever piece of them the run writes.
  const std::span<const int> read =
      options.frameSheet ? std::span<const int>(options.frames) : frames;
  std::vector<NamedFile> inputs;
  addFiles(options.source, "--source", read, true, inputs);
  addFiles(options.holdout, "--holdout", read, true, inputs);
  std::map<tools::FileIdentity, const NamedFile*> byIdentity;
  for (const NamedFile& input : inputs) {
    if (const auto identity = tools::fileIdentity(input.file))
      byIdentity.try_emplace(*identity, &input);
  }
  if (byIdentity.empty()) return;

  std::vector<NamedFile> outputs;
  addFiles(options.output, "-o", frames, false, outputs);
  addFiles(options.contactSheet, "--contact-sheet", frames, false, outputs);
  if (options.frameSheet) outputs.push_back({"--frame-sheet", *options.frameSheet, std::nullopt});
  for (const NamedFile& output : outputs) {
    const auto identity = tools::fileIdentity(output.file);
    if (!identity) continue;
    if (const auto found = byIdentity.find(*identity); found != byIdentity.end()) {
      throw UserError(described(output) + " is the same file as " + described(*found->second) +
                      ": the run would write over its own input");
    }
  }
}

}  // namespace tavrin::cli
