/*
 * Puts quoted words through a real sh and compares the bytes that come back, so the shell itself
 * judges the quoting.
 */
#include "tavrin-render/farm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tavrin-render/farm.h"

namespace tavrin::cli {
namespace {

using namespace std::chrono_literals;

// A real shell gives back every word as it was, in one piece.
TEST(ShellQuote, TheShellReadsEveryWordBackUnchanged) {
  const std::vector<std::string> words{
      "plain",      "",     "two words", "it's",        "''",        "'",     "$HOME",
      "${PATH}",    "`id`", "$(id)",     "a;b",         "#comment",  "x # y", "back\\slash",
      "\"double\"", "*",    "~",         "line\nbreak", "tab\there", "-n",    "Blood Moon — totality",
      "!",
  };
  std::string script = "for word in";
  for (const std::string& word : words) script += " " + shellQuoted(word);
  // A NUL ends each word because no shell word can contain one: empty words, line breaks and split
  // words all stay visible in the output.
  script += "; do printf '%s\\0' \"$word\"; done";
  const CommandResult run = runCommand({"sh", "-c", script}, 10s);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected;
  for (const std::string& word : words) expected += word + '\0';
  EXPECT_EQ(run.out, expected);
  // A quote inside a word closes the string, adds an escaped quote and opens it again.
  EXPECT_EQ(shellCommand(std::vector<std::string>{"a b", "it's"}), "'a b' 'it'\\''s'");
}

}  // namespace
}  // namespace tavrin::cli
