// Typed reads of stored values: the conversions between kinds, their errors, and child entries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/storage/persistent_data.hpp"

using namespace Quillmoor::DataStorage;
using Quillmoor::DataType::ShortDouble;

namespace {

enum class Mode { Off = 0, On = 1, Auto = 2 };

template <class T>
void ExpectConverts(const Value& v, T expected) {
  SCOPED_TRACE(std::string(ValueTypeName(v)) + " to " + typeid(T).name());
  EXPECT_EQ(ConvertValue<T>(v), expected);
}

template <class T>
void ExpectFails(const Value& v) {
  EXPECT_THROW(ConvertValue<T>(v), ConversionError)
      << ValueTypeName(v) << " to " << typeid(T).name();
}

TEST(PersistentDataTest, ConvertsBetweenPrimitiveKindsLikeTheRuntime) {
  ExpectConverts<bool>(int32_t{2}, true);
  ExpectConverts<bool>(int32_t{0}, false);
  ExpectConverts<bool>(0.5, true);
  ExpectConverts<bool>(std::string(" true "), true);
  ExpectConverts<bool>(std::string("FALSE"), false);
  ExpectConverts<int>(2.5, 2);
  ExpectConverts<int>(3.5, 4);
  ExpectConverts<int>(-2.5, -2);
  ExpectConverts<int>(2.5f, 2);
  ExpectConverts<int>(2.6, 3);
  ExpectConverts<int>(-2147483648.5, std::numeric_limits<int>::min());
  ExpectConverts<int>(true, 1);
  ExpectConverts<int>(int64_t{-5}, -5);
  ExpectConverts<int>(std::string(" -42 "), -42);
  ExpectConverts<int>(std::string("+7"), 7);
  ExpectConverts<int64_t>(std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max());
  ExpectConverts<int64_t>(std::string("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  ExpectConverts<int64_t>(int32_t{9}, int64_t{9});
  ExpectConverts<float>(0.1, 0.1f);
  ExpectConverts<float>(int64_t{16777217}, 16777216.0f);
  ExpectConverts<float>(std::string("1e40"), std::numeric_limits<float>::infinity());
  ExpectConverts<double>(std::string("1e3"), 1000.0);
  ExpectConverts<double>(std::string("-Infinity"), -std::numeric_limits<double>::infinity());
  ExpectConverts<double>(false, 0.0);
  ExpectConverts<std::string>(true, std::string("True"));
  ExpectConverts<std::string>(int32_t{5}, std::string("5"));
  ExpectConverts<std::string>(0.1, std::string("0.1"));
  ExpectConverts<std::string>(0.1f, std::string("0.1"));
  ExpectConverts<Mode>(int32_t{2}, Mode::Auto);
  ExpectConverts<Mode>(1.0, Mode::On);
  ExpectConverts<ShortDouble>(ShortDouble(3), ShortDouble(3));
  ExpectConverts<Engine::Vector3>(Engine::Vector3(1, 2, 3), Engine::Vector3(1, 2, 3));
  EXPECT_TRUE(std::isnan(ConvertValue<double>(std::string("NaN"))));

  ExpectFails<int>(std::string("abc"));
  ExpectFails<int>(std::string("1.5"));
  ExpectFails<int>(std::string(""));
  ExpectFails<int>(std::string("99999999999"));
  ExpectFails<int>(int64_t{5000000000});
  ExpectFails<int>(2147483647.5);
  ExpectFails<int>(std::numeric_limits<double>::quiet_NaN());
  ExpectFails<int64_t>(1e19);
  ExpectFails<int64_t>(std::string("9223372036854775808"));
  ExpectFails<bool>(std::string("yes"));
  ExpectFails<double>(std::string("abc"));
  ExpectFails<double>(std::string("inf"));
  ExpectFails<double>(std::string("0x10"));
  ExpectFails<ShortDouble>(2.5);
  ExpectFails<double>(ShortDouble(2.5));
  ExpectFails<std::string>(ShortDouble(2.5));
  ExpectFails<Engine::Vector3>(std::string("1,2,3"));
  ExpectFails<PersistentDataPtr>(int32_t{1});
  ExpectFails<int>(std::make_shared<PersistentData>());
}

TEST(PersistentDataTest, AnUnconvertibleValueIsAnErrorNotTheDefault) {
  PersistentData data;
  data.Set("name", "abc");
  EXPECT_EQ(data.Get<int>("missing", 5), 5);
  try {
    data.Get<int>("name", 5);
    ADD_FAILURE() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(),
                 "Cannot read 'name': cannot convert the stored String \"abc\" to Int32: the text "
                 "is not a whole number");
  }
  int out = 9;
  EXPECT_FALSE(data.TryGet("missing", out));
  EXPECT_EQ(out, 0);
  EXPECT_THROW(data.TryGet("name", out), ConversionError);
}

struct Counter : IDataPersistent {
  int count = 0;
  std::string Key() const override { return "counter"; }
  void LoadData(PersistentData& data) override { count = data.Get<int>("count", -1); }
  void StoreData(PersistentData& data) override { data.Set("count", count); }
};

TEST(PersistentDataTest, ChildrenAreCreatedStoredLoadedAndKeptByClearMaintainChildren) {
  PersistentData data;
  PersistentDataPtr child = data.GetOrCreate<PersistentDataPtr>("child");
  child->Set("x", 1);
  EXPECT_EQ(data.GetOrCreate<PersistentDataPtr>("child"), child);
  EXPECT_EQ(data.GetOrCreate<int>("fresh"), 0);
  EXPECT_TRUE(data.ContainsKey("fresh"));
  EXPECT_THROW(data.GetOrCreate<PersistentDataPtr>("fresh"), ConversionError);

  Counter counter;
  counter.count = 3;
  data.Store("saved", counter);
  data.Store("saved", counter);  // Replaces, does not nest.
  Counter loaded;
  data.Load("saved", loaded);
  EXPECT_EQ(loaded.count, 3);
  Counter untouched;
  untouched.count = 8;
  data.Load("absent", untouched);
  EXPECT_EQ(untouched.count, 8);

  data.Set("top", 5);
  child->GetOrCreate<PersistentDataPtr>("grand")->Set("y", 2);
  data.ClearMaintainChildren();
  EXPECT_FALSE(data.ContainsKey("top"));
  EXPECT_FALSE(data.ContainsKey("fresh"));
  ASSERT_TRUE(data.ContainsKey("child"));
  EXPECT_FALSE(child->ContainsKey("x"));
  auto grand = child->Get<PersistentDataPtr>("grand", nullptr);
  ASSERT_NE(grand, nullptr);
  EXPECT_EQ(grand->Count(), 0u);
  EXPECT_EQ(data.Get<PersistentDataPtr>("saved", nullptr)->Count(), 0u);
}

}  // namespace
