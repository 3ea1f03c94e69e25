// --describe: what the plug-in declares, as a host reads it from its descriptor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrin_version.h"
#include "tools/tavrin-render/runs/run_tool.h"

namespace tavrin::test {
namespace {

bool holdsLine(const std::string& text, const std::string& line) {
  // The added newlines make only a whole line match, so "Contexts: filter" is not found in a
  // longer list of contexts. The one put before the text lets its first line match too. Leading
  // spaces count, which checks the indentation under a group.
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(Describe, PrintsTheEffectItsClipsAndEveryParameterByGroup) {
  const ToolRun run = runTool({"--describe"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("Tavrin ")) << run.out;
  // The version properties as the host received them, and the plug-in record's.
  const std::string version =
      "Version: " + std::string(kVersion) + " (kOfxPropVersion " + std::to_string(kVersionMajor) +
      ' ' + std::to_string(kVersionMinor) + ' ' + std::to_string(kVersionPatch) + ", record " +
      std::to_string(kVersionMajor) + '.' + std::to_string(kVersionMinor) + ')';
  // The array keeps a pointer into version, so that string must stay alive and unchanged until the
  // loop is done. For version numbers 1, 2 and 3 its line ends with "(kOfxPropVersion 1 2 3,
  // record 1.2)".
  const char* const lines[] = {
      "Contexts: filter, general, generator",
      version.c_str(),
      "Clips (general): Source (optional) Output Holdout (optional mask)",
      "Moon and phase",
      "  Disc rotation [rotation] number: default 0, range -3600 to 3600 (slider -180 to 180)",
      "  Phase cycle [phase] number: default 0.5, range 0 to 1",
      "  Event [event] choice: default \"Moon\", options: Moon | Lunar eclipse | Solar eclipse",
      "  Apply look [applyLook] button",
      // Secret parameters are declared too, unlike in --list-controls.
      "  Sky report text [skyReportText] OfxParamTypeString",
  };
  for (const char* line : lines) EXPECT_TRUE(holdsLine(run.out, line)) << line << "\n" << run.out;
  // The group heading comes before its parameters.
  EXPECT_LT(run.out.find("\nMoon and phase\n"), run.out.find("[phase]"));
}

// The context may follow as a separate argument or after =. In the last row the next argument is
// itself an option, so it must not be taken for a context name.
TEST(Describe, TakesAShortOrFullContextName) {
  const struct {
    std::vector<std::string> arguments;
    const char* clips;
  } runs[] = {
      {{"--describe", "filter"}, "Clips (filter): Source Output"},
      {{"--describe=generator"}, "Clips (generator): Output"},
      {{"--describe", "OfxImageEffectContextFilter"}, "Clips (filter): Source Output"},
      // Without a value before the next option, the general context.
      {{"--describe", "--plugin", TAVRIN_BUNDLE},
       "Clips (general): Source (optional) Output Holdout (optional mask)"},
  };
  for (const auto& each : runs) {
    const ToolRun run = runTool(each.arguments);
    ASSERT_EQ(run.exitCode, 0) << each.arguments.front() << ": " << run.err;
    EXPECT_TRUE(holdsLine(run.out, each.clips)) << each.clips << "\n" << run.out;
  }
}

// Each row pairs --describe with an option it does not go with, and the tool has to refuse the
// pair instead of ignoring one half.
TEST(Describe, GoesAloneOrWithThePlugin) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--describe", "-o", "moon.png"},
                                             {"--describe", "--list-controls"},
                                             {"--describe", "--context", "filter"}}) {
    const ToolRun run = runTool(arguments);
    // The second argument is the clashing option, so printing it tells which row failed.
    EXPECT_EQ(run.exitCode, 2) << arguments[1];
    // Only the option's name is required, which lets the wording differ from one clash to another.
    EXPECT_NE(run.err.find("--describe"), std::string::npos) << run.err;
    // The refusal has to come before any of the description is printed.
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

}  // namespace
}  // namespace tavrin::test
