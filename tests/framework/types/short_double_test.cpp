// ShortDouble: abbreviated formatting with each unit table, rounding, comparison and Max/Min.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/types/short_double.hpp"
#include "framework/types/svector.hpp"
#include "framework/types/svector_json.hpp"

using Quillmoor::DataType::NumberFormatInfo;
using Quillmoor::DataType::ShortDouble;
using Quillmoor::DataType::Unit0;
using Quillmoor::DataType::Unit1;
using Quillmoor::DataType::Unit2;

namespace {

class ShortDoubleTest : public ::testing::Test {
 protected:
  void TearDown() override { ShortDouble::SetUnit(0); }
};

struct FormatCase {
  int table;
  double value;
  std::string text;
};

TEST_F(ShortDoubleTest, FormatsWithEachUnitTable) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const FormatCase cases[] = {
      {0, 0, "0"},
      {0, 0.5, "0.5"},
      {0, 0.04, "0"},
      {0, 999, "999"},
      {0, 1000, "1k"},
      {0, 1500, "1.5k"},
      {0, 1260000, "1.3m"},
      {0, -1500, "-1.5k"},
      {0, 999950, "1000k"},
      {0, 2e9, "2b"},
      {0, 3.25e12, "3.3t"},
      {0, 1e15, "1aa"},
      {0, 2e93, "2bb"},
      {0, 5e168, "5cc"},
      {0, std::numeric_limits<double>::max(), "179.8dz"},
      {0, inf, "Infinity or NaN"},
      {0, nan, "Infinity or NaN"},
      {1, 1500, "1.5K"},
      {1, 1.2e12, "1.2T"},
      {1, 1e15, "1e15"},
      {1, 2.5e16, "2.5e16"},
      {1, 4.2e200, "4.2e200"},
      {1, 0.5, "0.5"},
      {1, 0, "0"},
      {1, -inf, "Infinity or NaN"},
      {1, nan, "Infinity or NaN"},
      {2, 1e15, "1q"},
      {2, 7.5e18, "7.5Q"},
      {2, 2e66, "2Ce"},
      {2, 2e69, "2" + std::string(69, '0') + "(VeryBIG)"},
      {2, inf, "Infinity or NaN"},
  };
  for (const auto& c : cases) {
    ShortDouble::SetUnit(c.table);
    EXPECT_EQ(ShortDouble(c.value).ToString(), c.text)
        << "table " << c.table << ", value " << c.value;
  }
}

TEST_F(ShortDoubleTest, UnitTablesHaveTheirNamesAtTheGroupBoundaries) {
  const auto& u0 = Unit0::Units();
  ASSERT_EQ(u0.size(), 120u);
  EXPECT_EQ(u0[4].name, "t");
  EXPECT_EQ(u0[5].name, "aa");
  EXPECT_EQ(u0[30].name, "az");
  EXPECT_EQ(u0[31].name, "bb");
  EXPECT_EQ(u0[56].name, "cc");
  EXPECT_EQ(u0[80].name, "dd");
  EXPECT_EQ(u0[103].name, "ee");
  EXPECT_EQ(u0[119].name, "eu");
  EXPECT_EQ(u0[119].exponent, 357);
  const auto& u1 = Unit1::Units();
  ASSERT_EQ(u1.size(), 304u);
  EXPECT_EQ(u1[5].exponent, 15);
  EXPECT_EQ(u1[303].name, "e313");
  EXPECT_EQ(u1[303].exponent, 313);
  ASSERT_EQ(Unit2::Units().size(), 23u);
  EXPECT_EQ(Unit2::Units()[22].name, "Ce");
  EXPECT_EQ(Unit2::Units()[22].exponent, 66);
  EXPECT_EQ(Unit0::Infinity().name, "(VeryBIG)");
  EXPECT_EQ(Unit1::Zero().name, "");
}

TEST_F(ShortDoubleTest, PatternsAndProvidersShapeTheDigits) {
  NumberFormatInfo comma;
  comma.decimalSeparator = ",";
  EXPECT_EQ(ShortDouble(1500).ToString("0.#", comma), "1,5k");
  EXPECT_EQ(ShortDouble(1234).ToString("0.00"), "1.23k");
  EXPECT_EQ(ShortDouble(12).ToString("000"), "012");
  EXPECT_EQ(ShortDouble(1234567.0).ToString(NumberFormatInfo::Invariant()), "1234567");
  EXPECT_EQ(ShortDouble(1e15).ToString(NumberFormatInfo::Invariant()), "1E+15");
  EXPECT_EQ(ShortDouble(0.1).ToString(comma), "0,1");
}

TEST_F(ShortDoubleTest, TrueIsAboveTheSinglePrecisionPointThree) {
  EXPECT_FALSE(ShortDouble(0.3).True());
  EXPECT_FALSE(ShortDouble(static_cast<double>(0.3f)).True());
  EXPECT_TRUE(ShortDouble(0.31).True());
  EXPECT_TRUE(ShortDouble(0.5).AsBool(0.4f));
  EXPECT_FALSE(ShortDouble(0.4).AsBool(0.4f));  // 0.4f widened is above 0.4.
}

TEST_F(ShortDoubleTest, RoundingGoesToEvenOnTies) {
  const std::pair<double, double> cases[] = {{0.5, 0.0},   {1.5, 2.0},    {2.5, 2.0},
                                             {3.5, 4.0},   {-2.5, -2.0},  {2.4, 2.0},
                                             {-2.6, -3.0}, {1e300, 1e300}};
  for (auto [in, out] : cases)
    EXPECT_EQ(ShortDouble(in).Round().Value(), out) << in;
  EXPECT_TRUE(std::signbit(ShortDouble(-0.5).Round().Value()));
  EXPECT_EQ(ShortDouble(-1.5).Floor().Value(), -2.0);
  EXPECT_EQ(ShortDouble(-1.5).Ceiling().Value(), -1.0);
  EXPECT_EQ(ShortDouble(2).Pow(10).Value(), 1024.0);
}

TEST_F(ShortDoubleTest, MaxMinAndClampFollowTheGreaterThanTest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ShortDouble::Max(nan, 1).Value(), 1.0);
  EXPECT_TRUE(std::isnan(ShortDouble::Max(1, nan).Value()));
  EXPECT_TRUE(std::isnan(ShortDouble::Min(nan, 1).Value()));
  EXPECT_EQ(ShortDouble::Min(1, nan).Value(), 1.0);
  EXPECT_EQ(ShortDouble::Max(2, 3).Value(), 3.0);
  EXPECT_EQ(ShortDouble::Min(2, 3).Value(), 2.0);
  EXPECT_EQ(ShortDouble::Clamp(5, 0, 3).Value(), 3.0);
  EXPECT_EQ(ShortDouble::Clamp(-5, 0, 3).Value(), 0.0);
  EXPECT_TRUE(std::isnan(ShortDouble::Clamp(nan, 0, 3).Value()));
}

TEST_F(ShortDoubleTest, EqualityOrderingAndHashTreatNaNAsOneValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(ShortDouble(nan).Equals(ShortDouble(-nan)));
  EXPECT_TRUE(ShortDouble(0.0).Equals(ShortDouble(-0.0)));
  EXPECT_EQ(ShortDouble(0.0).GetHashCode(), ShortDouble(-0.0).GetHashCode());
  EXPECT_EQ(ShortDouble(nan).GetHashCode(), ShortDouble(-nan).GetHashCode());
  EXPECT_FALSE(ShortDouble(1).Equals(ShortDouble(2)));
  EXPECT_TRUE(ShortDouble(1).Equals(std::any(ShortDouble(1))));
  EXPECT_FALSE(ShortDouble(1).Equals(std::any(1.0)));
  EXPECT_FALSE(ShortDouble(1).Equals(std::any()));
  EXPECT_EQ(ShortDouble(nan).CompareTo(1), -1);
  EXPECT_EQ(ShortDouble(1).CompareTo(nan), 1);
  EXPECT_EQ(ShortDouble(nan).CompareTo(nan), 0);
  EXPECT_EQ(ShortDouble(2).CompareTo(1), 1);
  EXPECT_EQ(ShortDouble(1).CompareTo(1), 0);
  EXPECT_FALSE(ShortDouble(nan) < 1);
  EXPECT_FALSE(ShortDouble(nan) >= 1);
}

TEST_F(ShortDoubleTest, MixesWithPlainNumbersInArithmetic) {
  ShortDouble coins = 100;
  coins += 50;
  ShortDouble total = coins * 2 + 0.5;
  EXPECT_EQ(total.Value(), 300.5);
  EXPECT_EQ((10 - ShortDouble(4)).Value(), 6.0);
  EXPECT_EQ((ShortDouble(1) / 4).Value(), 0.25);
  EXPECT_TRUE(ShortDouble(3) > 2);
  EXPECT_TRUE(2.5 <= ShortDouble(2.5));
  double plain = ShortDouble(7);
  EXPECT_EQ(plain, 7.0);
  EXPECT_EQ(ShortDouble(-7.9).AsInt(), -7);
  EXPECT_EQ(ShortDouble(1e20).AsInt(), std::numeric_limits<int>::max());
  EXPECT_EQ(ShortDouble(std::numeric_limits<double>::quiet_NaN()).AsInt(), 0);
  EXPECT_EQ(ShortDouble(0.1).AsFloat(), 0.1f);
}

TEST_F(ShortDoubleTest, StoredVectorsConvertToEngineVectorsAndHaveXYZJson) {
  Quillmoor::DataType::SVector3 s(Engine::Vector3(1, 2, 3));
  Engine::Vector3 back = s;
  EXPECT_EQ(back.z, 3.0f);
  Quillmoor::DataType::SVector2 t(4, 5);
  Engine::Vector2 flat = t;
  EXPECT_EQ(flat.y, 5.0f);
  EXPECT_EQ(nlohmann::json(s).dump(), R"({"x":1.0,"y":2.0,"z":3.0})");
  EXPECT_EQ(nlohmann::json(t).dump(), R"({"x":4.0,"y":5.0})");
  EXPECT_EQ(nlohmann::json::parse(R"({"y":2,"x":1})").get<Quillmoor::DataType::SVector2>(),
            Quillmoor::DataType::SVector2(1, 2));
  EXPECT_THROW(nlohmann::json::parse(R"({"x":1})").get<Quillmoor::DataType::SVector2>(),
               nlohmann::json::exception);
}

}  // namespace
