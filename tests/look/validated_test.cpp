/*
 * Checks how validated() treats a Settings record: finite values are clamped to their row's range
 * and choices are rounded to whole options, while a NaN or an infinity throws
 * std::invalid_argument naming the control. The clamping cases change one field at a time and
 * compare whole records, so a side effect on another field fails too.
 */
#include "look/validated.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "look/controls.h"

namespace tavrin {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Turns the outcome into a string so that tests can compare the exact message; "no error" stands
// for a normal return. Other exception types pass through and fail the test.
std::string errorOf(const Settings& settings) {
  try {
    validated(settings);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "no error";
}

TEST(Validated, DefaultsPassUnchanged) { EXPECT_EQ(validated(Settings{}), Settings{}); }

// The member pointer lets one loop set a different field per case. Where the input must throw,
// expected is not read and is given as 0.
struct Case {
  const char* what;
  double Settings::*field;
  double input;
  double expected;
};

TEST(Validated, ClampsThenRoundsChoices) {
  // 0.5 going to 1 shows that halves move away from zero: rounding to even would give 0, while 1.5
  // gives 2 under both rules. 15.7 would round to 16, past the last look, were it not limited to
  // 15.
  const Case cases[] = {
      {"phase above range", &Settings::phase, 1.7, 1},
      {"diameter below range", &Settings::diameter, 0, 0.005},
      {"altitude below range", &Settings::altitude, 0, 1},
      {"negative cloud drift", &Settings::cloudSpeed, -0.5, -0.2},
      {"continuous stays fractional", &Settings::phase, 0.37, 0.37},
      {"choice half rounds up", &Settings::quality, 1.5, 2},
      {"choice half away from zero", &Settings::quality, 0.5, 1},
      {"choice rounds down", &Settings::quality, 0.49, 0},
      {"clamped before rounding", &Settings::event, -0.6, 0},
      {"look index above range", &Settings::look, 15.7, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings input;
    input.*c.field = c.input;
    Settings expected;
    expected.*c.field = c.expected;
    EXPECT_EQ(validated(input), expected);
  }
}

TEST(Validated, EveryFieldClampsToItsOwnRow) {
  for (const Control& control : controls()) {
    SCOPED_TRACE(control.name);
    Settings low;
    // Measured from the row's own bound, so the input is out of range however wide the row is.
    low.*control.member = control.min - 1000;
    EXPECT_EQ(validated(low).*control.member, control.min);
    Settings high;
    high.*control.member = control.max + 1000;
    EXPECT_EQ(validated(high).*control.member, control.max);
  }
}

TEST(Validated, NonfiniteValuesAreErrors) {
  // An infinity is refused rather than clamped to the nearer bound, and a choice is no exception.
  // Here `what` is the exact message expected.
  const Case cases[] = {
      {"Nonfinite control: opacity", &Settings::opacity, kNaN, 0},
      {"Nonfinite control: phase", &Settings::phase, kInf, 0},
      {"Nonfinite control: centerX", &Settings::centerX, -kInf, 0},
      {"Nonfinite control: quality", &Settings::quality, kNaN, 0},
  };
  for (const Case& c : cases) {
    Settings input;
    input.*c.field = c.input;
    EXPECT_EQ(errorOf(input), c.what);
  }
}

TEST(Validated, ErrorNamesTheFirstRowInTableOrder) {
  Settings input;
  // rotation comes first in the record, but tint's row comes first in the table, so the message
  // shows which order the check follows.
  input.rotation = kNaN;
  input.tint = kInf;
  EXPECT_EQ(errorOf(input), "Nonfinite control: tint");
}

}  // namespace
}  // namespace tavrin
