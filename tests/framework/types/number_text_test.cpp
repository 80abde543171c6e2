// Number text: shortest round-trip forms of doubles and floats, and custom patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "framework/types/number_text.hpp"

using namespace Quillmoor::DataType;

namespace {

TEST(NumberTextTest, RoundTripFormsAreShortestAndSwitchToExponentsFarOut) {
  const std::pair<double, std::string> doubles[] = {
      {0.1, "0.1"},
      {150, "150"},
      {-2.5, "-2.5"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {123456789012345680.0, "1.2345678901234568E+17"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const auto& [v, text] : doubles)
    EXPECT_EQ(NumberText::RoundTrip(v), text) << text;
  const std::pair<float, std::string> floats[] = {
      {0.1f, "0.1"},
      {150.0f, "150"},
      {1.0f / 3.0f, "0.33333334"},
      {12345678.0f, "12345678"},
      {1e7f, "1E+07"},
      {3.4028235e38f, "3.4028235E+38"},
  };
  for (const auto& [v, text] : floats)
    EXPECT_EQ(NumberText::RoundTrip(v), text) << text;
  for (double v : {0.1, 1.0 / 3.0, 6.02214076e23, 5e-324})
    EXPECT_EQ(std::strtod(NumberText::RoundTrip(v).c_str(), nullptr), v);
}

TEST(NumberTextTest, CustomPatternsPlaceDigitsSeparatorsAndLiterals) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {1.25, "0.#", "1.3"},      {1.05, "0.#", "1.1"},
      {0.96, "0.#", "1"},        {1234567.891, "#,##0.00", "1,234,567.89"},
      {0.5, "#.#", ".5"},        {0, "0.00", "0.00"},
      {1500000, "0,,'m'", "2m"}, {0.125, "0%", "13%"},
      {-0.01, "0.#", "0"},       {-3.5, "'$'0.0", "-$3.5"},
      {7, "\\#0", "#7"},         {2e20, "0", "200000000000000000000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumberText::Custom(c.value, c.pattern), c.text) << c.pattern;
}

}  // namespace
