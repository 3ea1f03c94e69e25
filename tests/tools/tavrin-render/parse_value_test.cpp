/*
 * Runs the parsers for numbers, whole numbers and sizes on accepted and refused text, comparing
 * values and complete messages. Refusals go through errorOf, which turns the thrown UserError into
 * its text, so text that is wrongly accepted compares as "no error". The option's name is handed
 * to each parser and must lead its message.
 */
#include "tavrin-render/command_line.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tavrin-render/wording.h"

namespace tavrin::cli {
namespace {

std::string errorOf(const std::function<void()>& parse) {
  try {
    parse();
  } catch (const UserError& error) {
    return error.what();
  }
  return "no error";
}

TEST(ParseValue, NumbersAreWholeFiniteDecimals) {
  EXPECT_EQ(parseNumber("0.5", "--scale"), 0.5);
  EXPECT_EQ(parseNumber("-2", "--scale"), -2.0);
  EXPECT_EQ(parseNumber("+1e-3", "--scale"), 1e-3);
  EXPECT_EQ(parseNumber(".25", "--scale"), 0.25);
  // The C library's strtod would skip the leading space and read 0x10 as 16; both are refused
  // here, as is anything left over after the number.
  for (const char* text : {"", "abc", "1.5x", " 1", "1 ", "0x10", "1,5", "+-1", "--1"}) {
    EXPECT_EQ(errorOf([&] { parseNumber(text, "--scale"); }), "--scale: '" + std::string(text) + "' is not a number");
  }
  EXPECT_EQ(errorOf([] { parseNumber("1e999", "--fps"); }), "--fps: '1e999' is out of range");
  for (const char* text : {"inf", "-inf", "nan"}) {
    EXPECT_EQ(errorOf([&] { parseNumber(text, "--fps"); }), "--fps: '" + std::string(text) + "' is not a finite number");
  }
}

TEST(ParseValue, IntegersAreWholeNumbersInRange) {
  EXPECT_EQ(parseInteger("12", "--look"), 12);
  EXPECT_EQ(parseInteger("-3", "--look"), -3);
  EXPECT_EQ(parseInteger("2.0", "--look"), 2);
  EXPECT_EQ(errorOf([] { parseInteger("1.5", "--look"); }), "--look: '1.5' is not a whole number");
  // This is above 2147483647, the largest 32-bit int, and must be refused instead of wrapping
  // round.
  EXPECT_EQ(errorOf([] { parseInteger("3000000000", "--look"); }), "--look: '3000000000' is out of range");
  EXPECT_EQ(errorOf([] { parseInteger("two", "--look"); }), "--look: 'two' is not a number");
}

TEST(ParseValue, SizesAreWidthByHeight) {
  EXPECT_EQ(parseSize("1920x1080", "--size"), (ImageSize{1920, 1080}));
  EXPECT_EQ(parseSize("64X32", "--size"), (ImageSize{64, 32}));
  for (const char* text : {"1920", "x1080", "1920x", "1920x1080x3", "1920 x 1080", "1.5x2", "axb"}) {
    EXPECT_EQ(errorOf([&] { parseSize(text, "--size"); }),
              "--size: '" + std::string(text) + "' is not a size (use WxH, e.g. 1920x1080)");
  }
  // These have the form of a size, so they get the range message: "0x10" is a width of 0 and a
  // height of 10, not a hexadecimal number.
  for (const char* text : {"0x10", "-5x5", "100000x10"}) {
    EXPECT_EQ(errorOf([&] { parseSize(text, "--size"); }),
              "--size: '" + std::string(text) + "' is out of range (each side 1 to 65536 pixels)");
  }
}

}  // namespace
}  // namespace tavrin::cli
