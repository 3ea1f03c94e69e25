// The speed table of `make bench`: the render action of the built bundle through the test host,
// frame by frame at 1080p, UHD and 8K, beside the time one thread takes to copy a frame of the
// same size, and tavrin-render's whole run for one UHD EXR. Each case renders in a process of
// its own, so that its first instance meets a cold map cache and its peak memory is its own; the
// one-processor runs are processes started under a one-processor affinity mask. Noisy shared
// machines are why every figure is set against another measured in the same run.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "bench_case.h"
#include "case_run.h"
#include "child_process.h"
#include "frame_copy.h"
#include "machine.h"
#include "median.h"

namespace tavrin::bench {
namespace {

namespace fs = std::filesystem;

constexpr double defaultSoftness = 0.55;  // the look's default, pixels at 1080 rows

struct Size {
  int width;
  int height;
};
constexpr Size sizes[] = {{1920, 1080}, {3840, 2160}, {7680, 4320}};
constexpr Scene scenes[] = {Scene::sky, Scene::preserve, Scene::rebuild, Scene::opaque};

// Every size, scene, sampling and softness; then the close-up in both rendering models at
// 1080p and UHD, Standard sampling and the default softness.
std::vector<Case> plannedCases() {
  std::vector<Case> cases;
  for (const Size& size : sizes) {
    for (const Scene scene : scenes) {
      for (int quality = 0; quality < 3; ++quality) {
        for (const double softness : {0.0, defaultSoftness}) {
          cases.push_back({size.width, size.height, scene, quality, softness});
        }
      }
    }
  }
  for (const Size& size : {sizes[0], sizes[1]}) {
    for (const Scene scene : {Scene::closeUp, Scene::closeUpPhysical}) {
      cases.push_back({size.width, size.height, scene, 1, defaultSoftness});
    }
  }
  return cases;
}

std::optional<CaseResult> runChild(const std::string& self, const Case& c, bool oneCpu,
                                   const RunBudget& budget) {
  std::vector<std::string> arguments{oneCpu ? "--case-one-cpu" : "--case",
                                     std::to_string(budget.maxRuns),
                                     std::to_string(budget.seconds)};
  for (std::string& word : caseArguments(c)) {
    arguments.push_back(std::move(word));
  }
  const Finished finished = runProgram(self, arguments);
  return finished.succeeded ? parseResult(finished.output) : std::nullopt;
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

using Key = std::tuple<Scene, int, double>;  // a case but for its size

void printHead() {
  std::printf(
      "| size | scene | sampling | softness | render ms (runs) | copy ms warm / fresh | "
      "render ÷ warm copy | 1 CPU ms | speed-up | ÷ 1080p | threads all / 1 CPU | "
      "first instance ms | peak RSS MiB | working MiB |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
}

void printRow(const Case& c, const CaseResult& all, const std::optional<CaseResult>& one,
              const CopyFloor& copy, const std::optional<double>& at1080) {
  std::printf(
      "| %s | %s | %s | %s | %s (%d) | %s / %s | %s | %s | %s | %s | %d / %s | %s | %s | %s |\n",
      sizeName(c), sceneName(c.scene), qualityName(c.quality), fixed(c.softness, 2).c_str(),
      fixed(all.renderMs, 1).c_str(), all.runs, fixed(copy.warmMs, 1).c_str(),
      fixed(copy.freshMs, 1).c_str(), fixed(all.renderMs / copy.warmMs, 0).c_str(),
      one ? fixed(one->renderMs, 0).c_str() : "—",
      one ? fixed(one->renderMs / all.renderMs, 2).c_str() : "—",
      at1080 ? fixed(all.renderMs / *at1080, 2).c_str() : "—", all.threads,
      one ? std::to_string(one->threads).c_str() : "—", fixed(all.firstInstanceMs, 0).c_str(),
      fixed(all.peakMiB, 0).c_str(), all.workingMiB >= 0 ? fixed(all.workingMiB, 0).c_str() : "?");
  std::fflush(stdout);
}

// A temporary folder for tavrin-render's files, removed with everything in it.
struct ScratchFolder {
  ScratchFolder() : path(fs::temp_directory_path() / ("tavrin-bench-" + std::to_string(getpid()))) {
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  fs::path path;
};

// Seconds of tavrin-render's whole process writing UHD EXRs of `frames`, with `extra` options;
// nothing when it fails.
std::optional<double> toolSeconds(const fs::path& tool, const std::string& frames,
                                  const std::vector<std::string>& extra) {
  const ScratchFolder folder;
  std::vector<std::string> arguments{"--quiet",
                                     "--size",
                                     "3840x2160",
                                     "--frames",
                                     frames,
                                     "-o",
                                     (folder.path / "frame.####.exr").string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const Finished finished = runProgram(tool.string(), arguments);
  return finished.succeeded ? std::optional(finished.seconds) : std::nullopt;
}

// tavrin-render for one UHD EXR, the median of three whole processes; with `sequence`, also
// what each further frame of a four-frame sequence adds.
void timeTool(const fs::path& tool, const std::vector<std::string>& extra, const char* label,
              bool sequence) {
  Samples seconds;
  for (int run = 0; run < 3; ++run) {
    const std::optional<double> once = toolSeconds(tool, "1", extra);
    if (!once) {
      std::printf("tavrin-render, %s: failed\n", label);
      return;
    }
    seconds.push_back(*once);
  }
  const double one = median(seconds);
  std::printf("tavrin-render, one UHD EXR, whole process, %s: %.2f s (median of 3)\n", label, one);
  if (sequence) {
    if (const std::optional<double> four = toolSeconds(tool, "1-4", extra)) {
      std::printf(
          "tavrin-render, UHD EXR sequence, %s: %.0f ms per further frame (4 frames %.2f s)\n",
          label, (*four - one) / 3 * 1000, *four);
    }
  }
}

int table(const std::string& self) {
  std::printf("%s\n\n", machineLine().c_str());
  printHead();
  std::map<Key, double> at1080;
  std::map<int, CopyFloor> copies;
  const RunBudget allBudget{5, 1.5};
  const RunBudget oneBudget{3, 1.5};
  bool failed = false;
  for (const Case& c : plannedCases()) {
    if (!copies.contains(c.height)) {
      copies[c.height] =
          measureCopy(static_cast<std::size_t>(c.width) * c.height * 4 * sizeof(float));
    }
    const std::optional<CaseResult> all = runChild(self, c, false, allBudget);
    if (!all) {
      std::printf("| %s | %s | %s | %s | failed |\n", sizeName(c), sceneName(c.scene),
                  qualityName(c.quality), fixed(c.softness, 2).c_str());
      failed = true;
      continue;
    }
    const std::optional<CaseResult> one = runChild(self, c, true, oneBudget);
    const Key key{c.scene, c.quality, c.softness};
    std::optional<double> base;
    if (c.height == 1080) {
      at1080[key] = all->renderMs;
    } else if (at1080.contains(key)) {
      base = at1080[key];
    }
    printRow(c, *all, one, copies[c.height], base);
  }
  std::printf(
      "\nrender ms: the render action for the whole frame, the median of its runs, all "
      "processors.\n"
      "copy ms: one thread's memcpy of a frame of the same size (float RGBA) into written pages / "
      "into fresh ones.\n"
      "1 CPU ms: the same render in a process under a one-processor affinity mask; speed-up is it "
      "÷ render ms.\n"
      "threads: the most threads seen in the process during the renders (the bench's own thread "
      "included); more than 1 under 1 CPU means the plug-in's workers shared that processor.\n"
      "first instance: create-instance in a fresh process (maps decoded). peak RSS: the kernel's "
      "high-water mark (VmHWM; getrusage's carries over exec from this parent); "
      "working: the peak during the renders beyond what was resident with the host's images "
      "made.\n\n");
#ifdef TAVRIN_RENDER_TOOL
  timeTool(TAVRIN_RENDER_TOOL, {}, "default look", true);
  timeTool(TAVRIN_RENDER_TOOL, {"--set", "diameter=0.5"}, "diameter 0.5", false);
#endif
  return failed ? 1 : 0;
}

// A child: "--case[-one-cpu] maxRuns seconds <case words>".
int childCase(const std::vector<std::string>& words) {
  const bool oneCpu = words[0] == "--case-one-cpu";
  if (oneCpu && !pinToOneCpu()) {
    std::fprintf(stderr, "cannot restrict the process to one processor\n");
    return 1;
  }
  const RunBudget budget{std::stoi(words[1]), std::stod(words[2])};
  const std::optional<Case> c = parseCase({words.begin() + 3, words.end()});
  if (!c) {
    std::fprintf(stderr, "not a case\n");
    return 1;
  }
  std::printf("%s\n", formatResult(runCase(*c, TAVRIN_BUNDLE, budget)).c_str());
  return 0;
}

}  // namespace
}  // namespace tavrin::bench

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  try {
    if (words.size() >= 3 && words[0].starts_with("--case")) {
      return tavrin::bench::childCase(words);
    }
    return tavrin::bench::table(std::filesystem::canonical("/proc/self/exe").string());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavrin_frame_bench: %s\n", error.what());
    return 1;
  }
}
