// The store's conversions between what is stored and what is read.
#include "framework/variables/savable_store.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Quillmoor::Variables;

namespace {

TEST(StoreConversion, NumbersFlagsAndTexts) {
  EXPECT_TRUE(ConvertToBool(int32_t{2}, "k"));
  EXPECT_FALSE(ConvertToBool(0.0, "k"));
  EXPECT_TRUE(ConvertToBool(std::string(" true "), "k"));
  EXPECT_FALSE(ConvertToBool(std::string("FALSE"), "k"));
  EXPECT_EQ(ConvertToInt(true, "k"), 1);
  EXPECT_EQ(ConvertToInt(2.5, "k"), 2);
  EXPECT_EQ(ConvertToInt(3.5, "k"), 4);
  EXPECT_EQ(ConvertToInt(-2.5f, "k"), -2);
  EXPECT_EQ(ConvertToInt(int64_t{-7}, "k"), -7);
  EXPECT_EQ(ConvertToInt(std::string(" +12 "), "k"), 12);
  EXPECT_EQ(ConvertToLong(std::string("-9223372036854775808"), "k"),
            std::numeric_limits<int64_t>::min());
  EXPECT_DOUBLE_EQ(ConvertToDouble(std::string("2.5"), "k"), 2.5);
  EXPECT_DOUBLE_EQ(ConvertToDouble(std::string("1,000.5"), "k"), 1000.5);
  EXPECT_DOUBLE_EQ(ConvertToDouble(std::string("-1e3"), "k"), -1000.0);
  EXPECT_TRUE(std::isinf(ConvertToDouble(std::string("1e999"), "k")));
  EXPECT_FLOAT_EQ(ConvertToFloat(int32_t{3}, "k"), 3.0f);
  EXPECT_EQ(ConvertToString(0.1f, "k"), "0.1");
  EXPECT_EQ(ConvertToString(int64_t{15000000}, "k"), "15000000");
  EXPECT_EQ(ConvertToString(false, "k"), "False");
  EXPECT_EQ(ConvertToVector3(Engine::Vector3(1, 2, 3), "k"), Engine::Vector3(1, 2, 3));
}

TEST(StoreConversion, ImpossibleReadsAreConversionErrorsNamingTheKey) {
  auto fails = [](auto read) {
    try {
      read();
    } catch (const ConversionError& e) {
      return std::string(e.what()).find("'key'") != std::string::npos;
    }
    return false;
  };
  EXPECT_TRUE(fails([] { ConvertToInt(std::string("abc"), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToInt(std::string("2.5"), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToInt(std::string("3000000000"), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToInt(int64_t{1} << 40, "key"); }));
  EXPECT_TRUE(fails([] { ConvertToInt(3e9, "key"); }));
  EXPECT_TRUE(fails([] { ConvertToInt(std::numeric_limits<double>::quiet_NaN(), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToLong(std::string("99999999999999999999"), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToBool(std::string("yes"), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToDouble(std::string(""), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToDouble(std::string("1.2.3"), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToFloat(Engine::Vector3(), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToString(Engine::Vector3(), "key"); }));
  EXPECT_TRUE(fails([] { ConvertToVector3(std::string("(1, 2, 3)"), "key"); }));
}

TEST(MemoryStore, DefaultsOnlyForAbsentKeys) {
  MemoryStore store;
  EXPECT_EQ(store.GetInt("n", 4), 4);
  EXPECT_EQ(store.GetString("s", "d"), "d");
  store.SetInt("n", 2);
  EXPECT_TRUE(store.GetBool("n", false));
  EXPECT_EQ(store.GetString("n", "d"), "2");
  store.SetString("s", "x");
  EXPECT_THROW(store.GetInt("s", 4), ConversionError);
}

}  // namespace
