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

// Each file a plate option names for the frames, with the first frame that reads it; a still
// is one file for every frame.
void addInputs(const std::optional<std::string>& name, const std::string& option,
               std::span<const int> frames, std::vector<NamedFile>& files) {
  if (!name) return;
  if (!hasFramePattern(*name)) return files.push_back({option, *name, std::nullopt});
  for (const int frame : frames) files.push_back({option, expandFramePattern(*name, frame), frame});
}

void addOutputs(const std::optional<std::string>& name, const std::string& option,
                std::span<const int> frames, std::vector<NamedFile>& files) {
  if (!name) return;
  for (const int frame : frames) files.push_back({option, expandFramePattern(*name, frame), frame});
}

}  // namespace

void requireInputsKept(const Options& options, std::span<const int> frames) {
  // The frame sheet renders every frame of --frames, whatever piece of them the run writes.
  const std::span<const int> read =
      options.frameSheet ? std::span<const int>(options.frames) : frames;
  std::vector<NamedFile> inputs;
  addInputs(options.source, "--source", read, inputs);
  addInputs(options.holdout, "--holdout", read, inputs);
  std::map<tools::FileIdentity, const NamedFile*> byIdentity;
  for (const NamedFile& input : inputs) {
    if (const auto identity = tools::fileIdentity(input.file))
      byIdentity.try_emplace(*identity, &input);
  }
  if (byIdentity.empty()) return;

  std::vector<NamedFile> outputs;
  addOutputs(options.output, "-o", frames, outputs);
  addOutputs(options.contactSheet, "--contact-sheet", frames, outputs);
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
