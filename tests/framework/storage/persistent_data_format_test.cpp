// The store's stream: the exact records of a small store, every value kind through a round trip,
// and streams that are well-formed records but not a store this game wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/storage/persistent_data_format.hpp"
#include "tests/framework/storage/nrbf_test_bytes.hpp"

using namespace Quillmoor::DataStorage;
using namespace Quillmoor::DataStorage::BinaryFormat;
using Quillmoor::DataType::ShortDouble;
using StorageTest::Bytes;

namespace {

const std::unordered_set<std::string>& StoreClasses() {
  static const std::unordered_set<std::string> names = {
      kPersistentDataClass, kDictionaryClass,  kComparerClass, kPairClass,
      kPairArrayClass,      kShortDoubleClass, kVectorClass};
  return names;
}

Nrbf::Document Parse(std::string_view bytes) {
  Nrbf::ReadOptions options;
  options.allowedClasses = &StoreClasses();
  return Nrbf::Read(bytes, options);
}

TEST(PersistentDataFormatTest, ASmallStoreHasTheRecordsOfTheRuntimesDictionary) {
  EXPECT_EQ(kDictionaryClass.size(), 226u);  // Length prefix e2 01.
  PersistentData store;
  store.Set("a", 1);
  Bytes expected;
  expected.Header()
      .Library(2, kLibraryName)
      .U8(5)
      .I32(1)
      .Str(kPersistentDataClass)
      .I32(1)
      .Str("AbstractPersistentData`2+data")
      .U8(3)
      .Str(kDictionaryClass)
      .I32(2)
      .Ref(3)
      .U8(4)
      .I32(3)
      .Str(kDictionaryClass)
      .I32(4)
      .Str("Version")
      .Str("Comparer")
      .Str("HashSize")
      .Str("KeyValuePairs")
      .U8(0)
      .U8(3)
      .U8(0)
      .U8(3)
      .U8(8)
      .Str(kComparerClass)
      .U8(8)
      .Str(kPairArrayClass)
      .I32(1)
      .Ref(4)
      .I32(3)
      .Ref(5)
      .U8(4)
      .I32(4)
      .Str(kComparerClass)
      .I32(0)
      .U8(7)
      .I32(5)
      .U8(0)
      .I32(1)
      .I32(1)
      .U8(3)
      .Str(kPairClass)
      .U8(4)
      .I32(-1)
      .Str(kPairClass)
      .I32(2)
      .Str("key")
      .Str("value")
      .U8(1)
      .U8(2)
      .String(6, "a")
      .U8(8)
      .U8(8)
      .I32(1)
      .End();
  std::string bytes = Serialize(store);
  EXPECT_EQ(bytes, expected.Text());
  EXPECT_EQ(bytes.substr(bytes.find(kDictionaryClass) - 2, 2), "\xe2\x01");
}

TEST(PersistentDataFormatTest, AnEmptyStoreWritesTheDictionaryWithoutPairs) {
  Nrbf::Document doc = Parse(Serialize(PersistentData{}));
  const auto& dict = std::get<Nrbf::ClassObject>(doc.objects.at(3));
  ASSERT_EQ(dict.layout->members.size(), 3u);
  EXPECT_EQ(dict.layout->members[2].name, "HashSize");
  EXPECT_EQ(std::get<int32_t>(std::get<Nrbf::Primitive>(dict.values[2])), 0);
  EXPECT_EQ(Deserialize(Serialize(PersistentData{}))->Count(), 0u);
}

TEST(PersistentDataFormatTest, EveryValueKindAndNestedChildrenSurviveARoundTrip) {
  PersistentData store;
  store.Set("bool", true);
  store.Set("int", std::numeric_limits<int32_t>::min());
  store.Set("long", std::numeric_limits<int64_t>::max());
  store.Set("float", 0.1f);
  store.Set("double", std::numeric_limits<double>::quiet_NaN());
  store.Set("text", "Grüße, \xe6\x89\x8b");
  store.Set("empty text", "");
  store.Set("coins", ShortDouble(1.5e30));
  store.Set("more coins", ShortDouble(-2));
  store.Set("aim", Engine::Vector3(1.5f, -2, 3e-8f));
  auto child = std::make_shared<PersistentData>();
  child->Set("level", 4);
  auto grandchild = std::make_shared<PersistentData>();
  grandchild->Set("deep", "yes");
  child->Set("inner", grandchild);
  child->Set("nothing here", std::make_shared<PersistentData>());
  store.Set("child", child);

  PersistentDataPtr back = Deserialize(Serialize(store));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Count(), store.Count());
  EXPECT_EQ(std::get<bool>(*back->Find("bool")), true);
  EXPECT_EQ(std::get<int32_t>(*back->Find("int")), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(std::get<int64_t>(*back->Find("long")), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(std::get<float>(*back->Find("float")), 0.1f);
  EXPECT_TRUE(std::isnan(std::get<double>(*back->Find("double"))));
  EXPECT_EQ(std::get<std::string>(*back->Find("text")), "Grüße, \xe6\x89\x8b");
  EXPECT_EQ(std::get<std::string>(*back->Find("empty text")), "");
  EXPECT_EQ(std::get<ShortDouble>(*back->Find("coins")).Value(), 1.5e30);
  EXPECT_EQ(std::get<ShortDouble>(*back->Find("more coins")).Value(), -2.0);
  Engine::Vector3 aim = std::get<Engine::Vector3>(*back->Find("aim"));
  EXPECT_EQ(aim.x, 1.5f);
  EXPECT_EQ(aim.y, -2.0f);
  EXPECT_EQ(aim.z, 3e-8f);
  auto backChild = std::get<PersistentDataPtr>(*back->Find("child"));
  EXPECT_EQ(backChild->Get<int>("level", 0), 4);
  EXPECT_EQ(backChild->Get<PersistentDataPtr>("inner", nullptr)->Get<std::string>("deep", ""),
            "yes");
  EXPECT_EQ(backChild->Get<PersistentDataPtr>("nothing here", nullptr)->Count(), 0u);
}

// A chain of `depth` nested children built record by record, to go past what the writer allows.
std::string NestedChain(int depth) {
  PersistentData sample;
  auto inner = std::make_shared<PersistentData>();
  inner->Set("x", 1);
  sample.Set("c", inner);
  Nrbf::Document parsed = Parse(Serialize(sample));
  const auto& root = std::get<Nrbf::ClassObject>(parsed.objects.at(1));
  const auto& dict = std::get<Nrbf::ClassObject>(parsed.objects.at(3));
  const auto& comparer = parsed.objects.at(4);
  const auto& pair = std::get<Nrbf::ClassObject>(parsed.objects.at(-1));

  Nrbf::Document doc;
  doc.rootId = 1;
  doc.libraries = parsed.libraries;
  doc.objects[2] = comparer;
  int32_t next = 10, nextPair = -1;
  int32_t pd = 1;
  for (int level = 0; level <= depth; ++level) {
    int32_t d = next++, array = next++, key = next++, child = next++, pairId = nextPair--;
    doc.objects[pd] = Nrbf::ClassObject{root.layout, {Nrbf::Reference{d}}, false};
    doc.objects[d] = Nrbf::ClassObject{
        dict.layout,
        {Nrbf::Primitive{1}, Nrbf::Reference{2}, Nrbf::Primitive{3}, Nrbf::Reference{array}},
        false};
    doc.objects[array] =
        Nrbf::ArrayObject{Nrbf::BinaryType::SystemClass, kPairClass, 0, {Nrbf::Reference{pairId}}};
    doc.objects[key] = Nrbf::StringObject{"c"};
    bool last = level == depth;
    doc.objects[pairId] =
        Nrbf::ClassObject{pair.layout,
                          {Nrbf::Reference{key}, last ? Nrbf::Value{Nrbf::Primitive{1}}
                                                      : Nrbf::Value{Nrbf::Reference{child}}},
                          true};
    pd = child;
  }
  return Nrbf::Write(doc);
}

TEST(PersistentDataFormatTest, NestingIsLimitedTheSameWayOnWriteAndRead) {
  auto chain = [](int depth) {
    auto root = std::make_shared<PersistentData>();
    auto at = root;
    for (int i = 0; i < depth; ++i)
      at = at->GetOrCreate<PersistentDataPtr>("c");
    return root;
  };
  EXPECT_NO_THROW(Serialize(*chain(kMaxNesting)));
  EXPECT_THROW(Serialize(*chain(kMaxNesting + 1)), Nrbf::FormatError);
  auto loop = std::make_shared<PersistentData>();
  loop->Set("self", loop);
  EXPECT_THROW(Serialize(*loop), Nrbf::FormatError);
  loop->Clear();  // Breaks the ownership cycle.

  EXPECT_NO_THROW(Deserialize(NestedChain(kMaxNesting)));
  EXPECT_THROW(Deserialize(NestedChain(kMaxNesting + 1)), Nrbf::FormatError);
}

// Takes a valid store stream apart, changes its records, and lays it out again.
struct Tamper {
  const char* what;
  void (*change)(Nrbf::Document&);
  const char* message;
};

Nrbf::ClassObject& ClassAt(Nrbf::Document& doc, int32_t id) {
  return std::get<Nrbf::ClassObject>(doc.objects.at(id));
}

TEST(PersistentDataFormatTest, RejectsStreamsThatAreNotAStoreThisGameWrote) {
  // Objects of the sample: root 1, dictionary 3, comparer 4, pairs array 5, keys and values
  // from 6 on, the child "b" with its dictionary, and pairs -1 ("a") and -2 ("b").
  PersistentData sample;
  sample.Set("a", 1);
  sample.Set("b", std::make_shared<PersistentData>());
  const std::string bytes = Serialize(sample);
  const Nrbf::Document parsed = Parse(bytes);
  // The cases are plain functions, so the child's id reaches them through a static.
  static int32_t child = 0;
  child =
      std::get<Nrbf::Reference>(std::get<Nrbf::ClassObject>(parsed.objects.at(-2)).values[1]).id;

  const Tamper cases[] = {
      {"a child that holds the root",
       [](Nrbf::Document& d) { ClassAt(d, -2).values[1] = Nrbf::Reference{1}; },
       "used more than once"},
      {"one child under two keys",
       [](Nrbf::Document& d) { ClassAt(d, -1).values[1] = Nrbf::Reference{child}; },
       "used more than once"},
      {"a repeated key",
       [](Nrbf::Document& d) { ClassAt(d, -2).values[0] = ClassAt(d, -1).values[0]; },
       "appears twice"},
      {"a null key", [](Nrbf::Document& d) { ClassAt(d, -1).values[0] = Nrbf::Null{}; },
       "a key is missing"},
      {"pairs missing", [](Nrbf::Document& d) { ClassAt(d, 3).values[3] = Nrbf::Null{}; },
       "keys for this dictionary"},
      {"negative hash size",
       [](Nrbf::Document& d) { ClassAt(d, 3).values[2] = Nrbf::Primitive{-1}; },
       "negative HashSize"},
      {"the comparer as a value",
       [](Nrbf::Document& d) { ClassAt(d, -1).values[1] = Nrbf::Reference{4}; },
       "cannot be stored"},
      {"a root member of another name",
       [](Nrbf::Document& d) {
         auto layout = std::make_shared<Nrbf::ClassLayout>(*ClassAt(d, 1).layout);
         layout->members[0].name = "items";
         ClassAt(d, 1).layout = layout;
       },
       "member 'data'"},
      {"a ShortDouble without its value",
       [](Nrbf::Document& d) {
         auto layout = std::make_shared<Nrbf::ClassLayout>(Nrbf::ClassLayout{
             kShortDoubleClass,
             2,
             {{"amount", Nrbf::BinaryType::Primitive, Nrbf::PrimitiveType::Double, "", 0}}});
         d.objects[99] = Nrbf::ClassObject{layout, {Nrbf::Primitive{1.0}}, false};
         ClassAt(d, -1).values[1] = Nrbf::Reference{99};
       },
       "lacks its member 'value'"},
  };
  for (const auto& c : cases) {
    Nrbf::Document doc = parsed;
    c.change(doc);
    try {
      Deserialize(Nrbf::Write(doc));
      ADD_FAILURE() << c.what << ": read without an error";
    } catch (const Nrbf::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST(PersistentDataFormatTest, ARootOfAnotherKindGivesNoStoreAndNullValuesReadAsAbsent) {
  EXPECT_EQ(Deserialize(Bytes().Header().String(1, "just text").End()), nullptr);

  PersistentData sample;
  sample.Set("a", 1);
  sample.Set("b", 2);
  Nrbf::Document doc = Parse(Serialize(sample));
  ClassAt(doc, -1).values[1] = Nrbf::Null{};
  PersistentDataPtr back = Deserialize(Nrbf::Write(doc));
  EXPECT_FALSE(back->ContainsKey("a"));
  EXPECT_EQ(back->Get<int>("b", 0), 2);
}

}  // namespace
