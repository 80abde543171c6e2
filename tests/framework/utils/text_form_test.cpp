// Text forms of numbers and composite formatting.
#include "framework/utils/text_form.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/math/math.hpp"

using namespace Quillmoor::Utils;

namespace {

struct DoubleCase {
  double value;
  const char* text;
};

TEST(TextForm, DoublesReadShortestAndSwitchToExponentsOnlyAtTheEdges) {
  const DoubleCase cases[] = {
      {1.5, "1.5"},
      {2.0, "2"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {-12.25, "-12.25"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1234567890123456"},
      {1.5e300, "1.5E+300"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-0.0, "-0"},
      {0.0012, "0.0012"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-INFINITY, "-Infinity"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DoubleToText(c.value), c.text) << c.text;
}

TEST(TextForm, FloatsUseTheirOwnShortestDigits) {
  EXPECT_EQ(FloatToText(0.1f), "0.1");
  EXPECT_EQ(FloatToText(1080.0f), "1080");
  EXPECT_EQ(FloatToText(12.3456f), "12.3456");
  EXPECT_EQ(FloatToText(16777216.0f), "16777216");
  EXPECT_EQ(FloatToText(1e8f), "1E+08");
}

TEST(TextForm, ValuesOfEveryKind) {
  const char* absent = nullptr;
  int* noInt = nullptr;
  int seven = 7;
  EXPECT_EQ(TextForm(true), "True");
  EXPECT_EQ(TextForm(false), "False");
  EXPECT_EQ(TextForm(-42), "-42");
  EXPECT_EQ(TextForm(int64_t{1} << 40), "1099511627776");
  EXPECT_EQ(TextForm('x'), "x");
  EXPECT_EQ(TextForm(absent), "");
  EXPECT_EQ(TextForm(nullptr), "");
  EXPECT_EQ(TextForm(noInt), "");
  EXPECT_EQ(TextForm(&seven), "7");
  EXPECT_EQ(TextForm(std::optional<int>()), "");
  EXPECT_EQ(TextForm(std::string("text")), "text");
  EXPECT_EQ(TextForm(Engine::Vector3(1, 2, 3)), "(1.00, 2.00, 3.00)");
}

struct FormatCase {
  const char* format;
  double value;
  const char* text;
};

TEST(TextForm, NumberFormatsRoundMidpointsAwayFromZeroOnTheExactValue) {
  const FormatCase cases[] = {
      {"N0", 45.5, "46"},
      {"N0", 1234567.0, "1,234,567"},
      {"N2", 1234567.891, "1,234,567.89"},
      {"N", 0.5, "0.50"},
      {"F2", 0.125, "0.13"},  // Exactly a half: away from zero.
      {"F2", 1.005, "1.00"},  // Just below a half in binary.
      {"F0", 2.5, "3"},
      {"F0", -2.5, "-3"},
      {"F1", 9.96, "10.0"},
      {"F2", -0.001, "0.00"},
      {"E2", 12345.0, "1.23E+004"},
      {"e", 0.0, "0.000000e+000"},
      {"P1", 0.145, "14.5 %"},
      {"G3", 1234.5, "1.23E+03"},
      {"G4", 1234.5, "1235"},
      {"0.00", 3.14159, "3.14"},
      {"#.##", 0.5, ".5"},
      {"#,##0.0#", 1234.5, "1,234.5"},
      {"x0.0x", 2.25, "x2.3x"},
      {"Q9", 1.5, "1.5"},  // Unknown: the default text form.
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.format << " " << c.value;
}

TEST(TextForm, IntegerFormats) {
  EXPECT_EQ(FormatInteger(7, "D3"), "007");
  EXPECT_EQ(FormatInteger(-7, "D3"), "-007");
  EXPECT_EQ(FormatInteger(255, "X4"), "00FF");
  EXPECT_EQ(FormatInteger(1234567, "N0"), "1,234,567");
  EXPECT_EQ(FormatInteger(5, "F1"), "5.0");
}

TEST(TextForm, CompositeFormatting) {
  EXPECT_EQ(Format("seed/{0}/{1}/{2}", 1.5f, 600.0f, 300.0f), "seed/1.5/600/300");
  EXPECT_EQ(Format("Loading {0:N0}%...", 45.4f), "Loading 45%...");
  EXPECT_EQ(Format("[{0,5}|{1,-3}]", 7, "ab"), "[    7|ab ]");
  EXPECT_EQ(Format("{{0}} {0}}}", 1), "{0} 1}");
  EXPECT_EQ(Format("Level{0}", 12), "Level12");
  EXPECT_EQ(Format("{0} {1} {0:D2}", 3, true), "3 True 03");
  // Malformed or out-of-range placeholders stay as written.
  EXPECT_EQ(Format("{x} {0,} {0:N0 {2}", 1), "{x} {0,} {0:N0 {2}");
  EXPECT_EQ(Format("{0,999999999}", 1), "{0,999999999}");
}

}  // namespace
