#pragma once

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace tavrin::test {

// Relative error with a safe floor: |a - b| <= tol * max(1, |a|, |b|).
inline ::testing::AssertionResult near(double a, double b, double tol) {
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  if (std::fabs(a - b) <= tol * scale) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " differs from " << b << " by " << std::fabs(a - b)
                                       << " (tolerance " << tol * scale << ")";
}

}  // namespace tavrin::test
