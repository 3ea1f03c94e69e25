// tavrin-render: renders the Moon with the Tavrin OpenFX plug-in, loaded and driven through the
// project's host library as a compositing host does, and writes EXR or PNG frames. Exit status:
// 0 done, 1 the plug-in failed, 2 bad usage, 3 a file could not be written, an image needed more
// memory than is available or a job was not submitted, 4 frames of a waited-for farm job are
// missing, 130 and 143 ended by SIGINT and SIGTERM.

#include <exception>
#include <filesystem>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "colour.h"
#include "command_line.h"
#include "controls.h"
#include "farm.h"
#include "frames.h"
#include "images.h"
#include "render_run.h"
#include "session.h"
#include "tavrin_version.h"
#include "wording.h"

namespace {

using namespace tavrin::cli;

void writeTestPlates(const Options& options) {
  std::vector<std::filesystem::path> files;
  for (const int frame : options.frames)
    files.push_back(expandFramePattern(*options.testPlate, frame));
  requireWritableImageNames(files);
  const ImageSize size = options.size.value_or(kDefaultSize);
  const FloatImage plate = withMemoryFor("the test plate", size, [&] { return testPlate(size); });
  for (const auto& file : files) writeImage(file, plate, fileOptions(options));
}

void list(const Options& options, const std::vector<ControlInfo>& controls) {
  if (options.listControls) printControls(std::cout, controls);
  if (options.listControls && options.listLooks) std::cout << '\n';
  if (options.listLooks) printLooks(std::cout, controls);
}

void listColourSpaces(const Options& options) {
  const std::filesystem::path config = colourConfig(options.ocioConfig, "--list-colorspaces");
  for (const std::string& name : colourLibrary().colourSpaces(config)) std::cout << name << '\n';
}

void run(const Options& options, std::span<const std::string_view> arguments) {
  if (options.testPlate) return writeTestPlates(options);
  if (options.listColourSpaces) return listColourSpaces(options);
  const std::filesystem::path bundle = locatePlugin(options.plugin);
  if (options.describe)
    return printDescription(std::cout, LoadedPlugin(bundle, fullContextName(*options.describe)));
  LoadedPlugin plugin(bundle, fullContextName(effectiveContext(options)));
  const std::vector<ControlInfo> controls = describedControls(plugin.descriptor());
  if (options.listControls || options.listLooks) return list(options, controls);
  renderRun(plugin, controls, options);
  if (options.farm.submit) submitToSlurm(options, arguments);
}

// The message of a failure, as the tool prints it, and the status it exits with.
int failed(const std::exception& error, int status) {
  std::cerr << "tavrin-render: " << error.what() << '\n';
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  tavrin::tools::removePartialFilesOnSignal();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  try {
    const Options options = parseOptions(arguments);
    if (options.help) {
      std::cout << usageText();
      return 0;
    }
    if (options.version) {
      std::cout << "tavrin-render " << tavrin::kVersion << '\n';
      return 0;
    }
    run(options, arguments);
    return 0;
  } catch (const RunFailure& error) {
    return failed(error, error.exitStatus());
  } catch (const std::bad_alloc&) {
    std::cerr << "tavrin-render: more memory is needed than is available\n";
    return IoFailure("").exitStatus();
  } catch (const std::exception& error) {
    return failed(error, 1);
  }
}
