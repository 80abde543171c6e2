// The number conversions the browser build's standard library lacks, checked against this
// standard library's own.
#include "engine/core/stdlib_compat.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace {

template <class F>
void ExpectSameParse(const std::string& text, std::chars_format fmt) {
  SCOPED_TRACE("'" + text + "'");
  F ours = F(42), theirs = F(42);
  const char* first = text.data();
  const char* last = first + text.size();
  auto a = Engine::detail::FromCharsFloat(first, last, ours, fmt);
  auto b = std::from_chars(first, last, theirs, fmt);
  EXPECT_EQ(a.ec, b.ec);
  EXPECT_EQ(a.ptr - first, b.ptr - first);
  if (std::isnan(theirs))
    EXPECT_TRUE(std::isnan(ours));
  else
    EXPECT_EQ(ours, theirs);  // Also untouched (42) on errors.
}

TEST(StdlibCompatTest, ParsingFollowsTheStandardWhereStrtodDiffers) {
  const char* cases[] = {
      "1.5",      "-0.25",
      "1e10",     ".5",
      "5.",       "1e",
      "1e+",      "1.5xyz",
      "007",      "inf",
      "-inf",     "nan",
      "-nan",     "infinity",
      "",         "-",
      "+1",       " 1",
      "0x1p3",    "-0x10",
      "abc",      "1e400",
      "-1e400",   "1e-400",
      "4.9e-324", "1.7976931348623157e308",
      "0.1",      "123456789012345678901234567890",
  };
  for (const char* text : cases) {
    ExpectSameParse<double>(text, std::chars_format::general);
    ExpectSameParse<float>(text, std::chars_format::general);
  }
  for (const char* text : {"1e5", "2.5E-3", "-7e", "inf", "nan", "12.75"})
    ExpectSameParse<double>(text, std::chars_format::fixed);
}

template <class F>
void ExpectSameShortest(F value) {
  char ours[64], theirs[64];
  auto a = Engine::detail::ToCharsShortestScientific(ours, ours + sizeof ours, value);
  auto b = std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::scientific);
  ASSERT_EQ(a.ec, std::errc());
  EXPECT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr));
}

TEST(StdlibCompatTest, ShortestScientificTextMatchesTheStandard) {
  for (double v : {0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-7, 123456789.0, 1e22, 5e-324,
                   1.7976931348623157e308, 9007199254740993.0, 0.3})
    ExpectSameShortest(v);
  for (float v : {0.1f, 1.0f / 3.0f, 1e-7f, 3.4028235e38f, 1e-45f, 16777216.0f, 0.3f})
    ExpectSameShortest(v);
}

TEST(StdlibCompatTest, ShortestTextIsRefusedWhenItDoesNotFit) {
  char small[4];
  auto r = Engine::detail::ToCharsShortestScientific(small, small + sizeof small, 1.0 / 3.0);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, small + sizeof small);
}

}  // namespace
