// The record layer: documents written as records and read back, and streams the reader refuses.
#include <gtest/gtest.h>

#include "framework/storage/nrbf.hpp"
#include "tests/framework/storage/nrbf_test_bytes.hpp"

using namespace Quillmoor::DataStorage::Nrbf;
using StorageTest::Bytes;

namespace {

const std::unordered_set<std::string> kAllowed = {"Pair", "Holder", "Game.Thing"};

Document ReadAllowed(std::string_view bytes, int maxDepth = 16) {
  ReadOptions options;
  options.allowedClasses = &kAllowed;
  options.maxInlineDepth = maxDepth;
  return Read(bytes, options);
}

MemberInfo Member(const char* name, BinaryType type, PrimitiveType p = PrimitiveType::Int32,
                  const char* cls = "") {
  return MemberInfo{name, type, p, cls, 0};
}

// A holder (system class) with an Int32, a string and an array of two pairs (value types, one
// layout), the second pair sharing the first pair's key string, plus a library class.
Document SampleDocument() {
  Document doc;
  doc.rootId = 1;
  doc.libraries[2] = "Game";
  auto holder = std::make_shared<ClassLayout>(
      ClassLayout{"Holder",
                  0,
                  {Member("count", BinaryType::Primitive), Member("name", BinaryType::String),
                   Member("pairs", BinaryType::Object), Member("thing", BinaryType::Object)}});
  auto pair = std::make_shared<ClassLayout>(ClassLayout{
      "Pair", 0, {Member("key", BinaryType::String), Member("value", BinaryType::Object)}});
  auto thing = std::make_shared<ClassLayout>(ClassLayout{
      "Game.Thing", 2, {Member("value", BinaryType::Primitive, PrimitiveType::Double)}});
  doc.objects[1] =
      ClassObject{holder, {Primitive{int32_t{7}}, Reference{3}, Reference{4}, Reference{5}}, false};
  doc.objects[3] = StringObject{"holder"};
  doc.objects[4] =
      ArrayObject{BinaryType::SystemClass, "Pair", 0, {Reference{-1}, Reference{-2}, Null{}}};
  doc.objects[5] = ClassObject{thing, {Primitive{2.5}}, false};
  doc.objects[6] = StringObject{"key"};
  doc.objects[-1] = ClassObject{pair, {Reference{6}, Primitive{int64_t{-9}}}, true};
  doc.objects[-2] = ClassObject{pair, {Reference{6}, Primitive{true}}, true};
  return doc;
}

TEST(NrbfTest, WritesRecordsInTheStreamOrderAndReadsThemBack) {
  std::string bytes = Write(SampleDocument());
  Bytes expected;
  expected.Header()
      .U8(4)
      .I32(1)
      .Str("Holder")
      .I32(4)
      .Str("count")
      .Str("name")
      .Str("pairs")
      .Str("thing")
      .U8(0)
      .U8(1)
      .U8(2)
      .U8(2)
      .U8(8)  // Types, then Int32 as the primitive's extra info.
      .I32(7)
      .String(3, "holder")
      .Ref(4)
      .Ref(5)
      // The array, its pairs in place, the second with the first pair's metadata and key.
      .U8(7)
      .I32(4)
      .U8(0)
      .I32(1)
      .I32(3)
      .U8(3)
      .Str("Pair")
      .U8(4)
      .I32(-1)
      .Str("Pair")
      .I32(2)
      .Str("key")
      .Str("value")
      .U8(1)
      .U8(2)
      .String(6, "key")
      .U8(8)
      .U8(9)
      .I32(-9)
      .I32(-1)
      .U8(1)
      .I32(-2)
      .I32(-1)
      .Ref(6)
      .U8(8)
      .U8(1)
      .U8(1)
      .U8(10)
      // The library right before its first class.
      .Library(2, "Game")
      .U8(5)
      .I32(5)
      .Str("Game.Thing")
      .I32(1)
      .Str("value")
      .U8(0)
      .U8(6)
      .I32(2)
      .F64(2.5)
      .End();
  EXPECT_EQ(bytes, expected.Text());

  Document back = ReadAllowed(bytes);
  ASSERT_EQ(back.objects.size(), 7u);
  EXPECT_EQ(back.libraries.at(2), "Game");
  const auto& root = std::get<ClassObject>(back.objects.at(1));
  EXPECT_EQ(root.layout->name, "Holder");
  EXPECT_EQ(std::get<int32_t>(std::get<Primitive>(root.values[0])), 7);
  EXPECT_EQ(std::get<StringObject>(back.objects.at(3)).value, "holder");
  const auto& array = std::get<ArrayObject>(back.objects.at(4));
  ASSERT_EQ(array.items.size(), 3u);
  EXPECT_EQ(std::get<Reference>(array.items[1]).id, -2);
  EXPECT_TRUE(std::holds_alternative<Null>(array.items[2]));
  const auto& second = std::get<ClassObject>(back.objects.at(-2));
  EXPECT_EQ(second.layout, std::get<ClassObject>(back.objects.at(-1)).layout);  // Shared metadata.
  EXPECT_EQ(std::get<Reference>(second.values[0]).id, 6);
  EXPECT_EQ(
      std::get<double>(std::get<Primitive>(std::get<ClassObject>(back.objects.at(5)).values[0])),
      2.5);
}

TEST(NrbfTest, EveryTruncationOfAValidStreamIsAnError) {
  std::string bytes = Write(SampleDocument());
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_THROW(ReadAllowed(std::string_view(bytes).substr(0, n)), FormatError)
        << "first " << n << " bytes";
}

TEST(NrbfTest, WriterRefusesDocumentsItCannotLayOut) {
  Document dangling = SampleDocument();
  dangling.objects.erase(5);
  EXPECT_THROW(Write(dangling), FormatError);
  Document twice = SampleDocument();
  std::get<ArrayObject>(twice.objects[4]).items[1] = Reference{-1};  // A value type used twice.
  EXPECT_THROW(Write(twice), FormatError);
  Document wrongPrimitive = SampleDocument();
  std::get<ClassObject>(wrongPrimitive.objects[1]).values[0] = Primitive{1.5};
  EXPECT_THROW(Write(wrongPrimitive), FormatError);
}

struct BadStream {
  const char* what;
  std::string bytes;
  const char* message;  // A part of the error text.
};

std::string HolderWith(const Bytes& members) {
  return Bytes().Header().Text() + Bytes().U8(4).I32(1).Str("Holder").Text() + members.Text();
}

TEST(NrbfTest, ReaderRejectsMalformedAndHostileStreams) {
  const std::string bigString =
      Bytes().Header().U8(6).I32(1).U8(0xff).U8(0xff).U8(0xff).U8(0x7f).Text();
  const BadStream cases[] = {
      {"empty", "", "serialization header"},
      {"not a header", Bytes().U8(6).I32(1).Str("x").End().Text(), "serialization header"},
      {"version 2", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End().Text(), "version"},
      {"no message end", Bytes().Header().String(1, "x").Text(), "message end"},
      {"root never defined", Bytes().Header(5).String(1, "x").End().Text(), "root object 5"},
      {"method call record", Bytes().Header().U8(21).End().Text(), "record type 21"},
      {"primitive array", Bytes().Header().U8(15).I32(1).I32(0).U8(8).End().Text(),
       "record type 15"},
      {"null run",
       Bytes()
           .Header()
           .U8(7)
           .I32(1)
           .U8(0)
           .I32(1)
           .I32(3)
           .U8(3)
           .Str("Pair")
           .U8(14)
           .I32(3)
           .End()
           .Text(),
       "record type 14"},
      {"unknown class",
       Bytes().Header().U8(4).I32(1).Str("System.Diagnostics.Process").I32(0).End().Text(),
       "unknown type 'System.Diagnostics.Process'"},
      {"unknown member class",
       HolderWith(Bytes().I32(1).Str("p").U8(3).Str("System.IO.FileInfo").U8(10).End()),
       "unknown type"},
      {"unknown array item class",
       Bytes().Header().U8(7).I32(1).U8(0).I32(1).I32(0).U8(3).Str("System.Object").End().Text(),
       "unknown type"},
      {"duplicate id", Bytes().Header().String(1, "a").String(1, "b").End().Text(),
       "defined twice"},
      {"id 0", Bytes().Header(0).String(0, "a").End().Text(), "id 0"},
      {"dangling reference", HolderWith(Bytes().I32(1).Str("p").U8(2).Ref(9).End()), "object 9"},
      {"undefined metadata", Bytes().Header().U8(1).I32(1).I32(42).End().Text(), "metadata 42"},
      {"string past the end", bigString, "runs past the end"},
      {"string length overflow",
       Bytes().Header().U8(6).I32(1).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0x7f).Text(),
       "31 bits"},
      {"member count past the end", HolderWith(Bytes().I32(0x7fffffff).End()), "member count"},
      {"negative member count", HolderWith(Bytes().I32(-1).End()), "member count"},
      {"array length past the end",
       Bytes().Header().U8(7).I32(1).U8(0).I32(1).I32(0x7ffffff0).U8(3).Str("Pair").End().Text(),
       "array length"},
      {"jagged array",
       Bytes().Header().U8(7).I32(1).U8(1).I32(1).I32(0).U8(3).Str("Pair").End().Text(),
       "single-dimension"},
      {"unsupported member type", HolderWith(Bytes().I32(1).Str("p").U8(7).U8(8).End()),
       "member type 7"},
      {"decimal primitive", HolderWith(Bytes().I32(1).Str("p").U8(0).U8(5).End()),
       "primitive type 5"},
      {"typed decimal value", HolderWith(Bytes().I32(1).Str("p").U8(2).U8(8).U8(5).End()),
       "primitive type 5"},
      {"undefined library",
       Bytes().Header().U8(5).I32(1).Str("Game.Thing").I32(0).I32(3).End().Text(), "library 3"},
      {"library twice", Bytes().Header().Library(2, "a").Library(2, "b").End().Text(), "library 2"},
      {"string in a class member",
       HolderWith(Bytes().I32(1).Str("p").U8(3).Str("Pair").String(2, "x").End()),
       "a string in member"},
      {"object in a string member",
       HolderWith(Bytes().I32(1).Str("p").U8(1).U8(4).I32(2).Str("Pair").I32(0).End()),
       "string member"},
  };
  for (const auto& c : cases) {
    try {
      ReadAllowed(c.bytes);
      ADD_FAILURE() << c.what << ": read without an error";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST(NrbfTest, ReaderLimitsNestingOfRecordsInsideMembers) {
  // Holders nested in place through an Object member, 40 deep.
  Bytes b;
  b.Header();
  b.U8(4).I32(1).Str("Holder").I32(1).Str("next").U8(2);
  for (int i = 2; i <= 40; ++i)
    b.U8(1).I32(i).I32(1);
  b.U8(10).End();
  EXPECT_NO_THROW(ReadAllowed(b, 64));
  EXPECT_THROW(ReadAllowed(b, 16), FormatError);
}

TEST(NrbfTest, ReaderAcceptsNothingWithoutAnAllowList) {
  std::string bytes = Write(SampleDocument());
  EXPECT_THROW(Read(bytes, ReadOptions{}), FormatError);
}

}  // namespace
